#pragma once
// A path typed into the name field of FLTK's file chooser, as in Windows'
// open dialog: kept as typed, and Enter or OK takes it, absolute or
// relative to the folder shown.
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>

#include <string>

#include "callback_takeover.h"

// `typed` as a path: itself when absolute, else under `folder`.
std::string w32_typedPath(const std::string& folder, const std::string& typed);

// Takes over the name field and the OK button of `chooser` for as long as
// it lives. The chooser itself, as each key is typed, moves into the folder
// before a "/" and puts what follows it after the folder's path, and makes
// a name absolute against the process's working folder rather than the
// folder shown: what is typed now stays as typed. As each key is typed, OK
// comes on exactly when the text names a file or a folder. Enter, or OK,
// takes a file (the chooser closes with it), moves into a folder, or says
// that there is no such file. A pick in the list is left to the chooser.
class TW32TypedPathField {
 public:
  explicit TW32TypedPathField(Fl_File_Chooser& chooser);
  TW32TypedPathField(const TW32TypedPathField&) = delete;
  TW32TypedPathField& operator=(const TW32TypedPathField&) = delete;

 private:
  static void onChange(Fl_Widget* widget, void* data);
  static void onOk(Fl_Widget* widget, void* data);
  void changed();
  void take();
  std::string typedPath() const;

  Fl_File_Chooser& chooser_;
  Fl_File_Input* field_;
  Fl_Return_Button* ok_;
  // Given back at the end, before the widgets' chooser goes.
  TW32CallbackTakeover fieldTakeover_;
  TW32CallbackTakeover okTakeover_;
};
