#pragma once
#include <FL/Fl_Widget.H>

// A widget's callback replaced for as long as this lives, then given back.
class TW32CallbackTakeover {
 public:
  TW32CallbackTakeover(Fl_Widget* widget, Fl_Callback* callback, void* data);
  ~TW32CallbackTakeover();
  TW32CallbackTakeover(const TW32CallbackTakeover&) = delete;
  TW32CallbackTakeover& operator=(const TW32CallbackTakeover&) = delete;

 private:
  Fl_Widget* widget_;
  Fl_Callback* saved_ = nullptr;
  void* savedData_ = nullptr;
};
