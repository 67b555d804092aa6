/*
 * Installs the given callback and data on a widget and puts the saved pair back on destruction; a
 * null widget does nothing.
 */
#include "callback_takeover.h"

TW32CallbackTakeover::TW32CallbackTakeover(Fl_Widget* widget, Fl_Callback* callback, void* data) : widget_(widget) {
  if (!widget_) return;
  saved_ = widget_->callback();
  savedData_ = widget_->user_data();
  widget_->callback(callback, data);
}

TW32CallbackTakeover::~TW32CallbackTakeover() {
  if (widget_) widget_->callback(saved_, savedData_);
}
