/*
 * w32_typedPath joins a typed name to the folder shown, and TW32TypedPathField finds the chooser's
 * name field and OK button by searching its window, then sends both callbacks to changed() and
 * take(). On each edit changed() turns OK on only for an existing file or folder and hands Enter
 * to take(). take() moves into a folder, accepts a file by hiding the chooser, or alerts that
 * there is no such file.
 */
#include "typed_path.h"

#include <FL/fl_ask.H>
#include <sys/stat.h>

#include <linux_64bit_types.h>

namespace {

// The chooser keeps its widgets to itself: its name field is the one file
// input of its window, and its OK button the one return button.
template <typename TWidget>
TWidget* firstIn(Fl_Group* group) {
  // Depth first: the children of a nested group are searched before its later siblings, and a null
  // group finds nothing.
  for (int i = 0; group && i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (auto* found = dynamic_cast<TWidget*>(child)) return found;
    if (TWidget* found = firstIn<TWidget>(child->as_group())) return found;
  }
  return nullptr;
}

mode_t typeOf(const std::string& path) {
  struct stat status {};
  // 0 for a path that cannot be examined, which matches no S_IFMT type.
  return stat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// The window is reached through newButton; with no such button there is no window, and so no
// field.
Fl_Group* windowOf(Fl_File_Chooser& chooser) { return chooser.newButton ? chooser.newButton->window() : nullptr; }

bool isEnter() { return Fl::event() == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter); }

}  // namespace

std::string w32_typedPath(const std::string& folder, const std::string& typed) {
  if (typed.empty() || typed[0] == '/') return typed;
  if (folder.empty()) return typed;
  // Folder "/home/u" or "/home/u/" with "a.txt" both give "/home/u/a.txt"; "/etc/x" stays as
  // typed.
  return folder.back() == '/' ? folder + typed : folder + "/" + typed;
}

// ok_ is searched only when a field was found, and the field is taken over only when ok_ was
// found, so both callbacks are replaced or neither, and changed() and take() always see both
// widgets.
TW32TypedPathField::TW32TypedPathField(Fl_File_Chooser& chooser)
    : chooser_(chooser),
      field_(firstIn<Fl_File_Input>(windowOf(chooser))),
      ok_(field_ ? firstIn<Fl_Return_Button>(windowOf(chooser)) : nullptr),
      fieldTakeover_(ok_ ? field_ : nullptr, onChange, this),
      okTakeover_(ok_, onOk, this) {}

void TW32TypedPathField::onChange(Fl_Widget*, void* data) { static_cast<TW32TypedPathField*>(data)->changed(); }

void TW32TypedPathField::onOk(Fl_Widget*, void* data) { static_cast<TW32TypedPathField*>(data)->take(); }

std::string TW32TypedPathField::typedPath() const {
  const char* shown = chooser_.directory();
  const char* typed = field_->value();
  return w32_typedPath(shown ? shown : "", typed ? typed : "");
}

void TW32TypedPathField::changed() {
  // Enter in the field takes the path instead of only updating OK.
  if (isEnter()) {
    take();
    return;
  }
  const mode_t type = typeOf(typedPath());
  if (type == S_IFREG || type == S_IFDIR)
    ok_->activate();
  else
    ok_->deactivate();
}

void TW32TypedPathField::take() {
  const std::string path = typedPath();
  // Nothing typed and no folder shown: nothing to take, and no alert.
  if (path.empty()) return;
  const mode_t type = typeOf(path);
  if (type == S_IFDIR) {
    chooser_.directory(path.c_str());
    // The field is emptied so the next name is typed relative to the new folder.
    field_->value("");
  } else if (type == S_IFREG) {
    field_->value(path.c_str());
    chooser_.hide();
  } else {
    fl_alert("%s", Fl_File_Chooser::existing_file_label);
  }
}
