#pragma once
// A path typed into the name field of FLTK's file chooser, as in Windows'
// open dialog: kept as typed, and Enter takes it, absolute or relative to
// the folder shown.
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>

#include <string>

// `typed` as a path: itself when absolute, else under `folder`.
std::string w32_typedPath(const std::string& folder, const std::string& typed);

// Takes over the name field of `chooser` for as long as it lives. The
// chooser itself, as each key is typed, moves into the folder before a "/"
// and puts what follows it after the folder's path, and makes a name
// absolute against the process's working folder rather than the folder
// shown: what is typed now stays as typed. Enter takes a file (the chooser
// closes with it), moves into a folder, or says that there is no such file.
class TW32TypedPathField {
 public:
  explicit TW32TypedPathField(Fl_File_Chooser& chooser);
  ~TW32TypedPathField();
  TW32TypedPathField(const TW32TypedPathField&) = delete;
  TW32TypedPathField& operator=(const TW32TypedPathField&) = delete;

 private:
  static void onChange(Fl_Widget* widget, void* data);
  void changed();
  void take(const std::string& typed);

  Fl_File_Chooser& chooser_;
  Fl_File_Input* field_;
  Fl_Callback* chooserCallback_ = nullptr;  // given back at the end
  void* chooserData_ = nullptr;
};
