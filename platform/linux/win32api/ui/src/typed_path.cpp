#include "typed_path.h"

#include <FL/fl_ask.H>
#include <sys/stat.h>

#include <linux_64bit_types.h>

namespace {

// The chooser keeps its widgets to itself: its name field is the one file
// input of its window.
Fl_File_Input* nameFieldIn(Fl_Group* group) {
  for (int i = 0; group && i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (auto* field = dynamic_cast<Fl_File_Input*>(child)) return field;
    if (Fl_File_Input* field = nameFieldIn(child->as_group())) return field;
  }
  return nullptr;
}

mode_t typeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

bool isEnter() { return Fl::event() == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter); }

}  // namespace

std::string w32_typedPath(const std::string& folder, const std::string& typed) {
  if (typed.empty() || typed[0] == '/') return typed;
  if (folder.empty()) return typed;
  return folder.back() == '/' ? folder + typed : folder + "/" + typed;
}

TW32TypedPathField::TW32TypedPathField(Fl_File_Chooser& chooser)
    : chooser_(chooser), field_(nameFieldIn(chooser.newButton ? chooser.newButton->window() : nullptr)) {
  if (!field_) return;
  chooserCallback_ = field_->callback();
  chooserData_ = field_->user_data();
  field_->callback(onChange, this);
}

TW32TypedPathField::~TW32TypedPathField() {
  if (field_) field_->callback(chooserCallback_, chooserData_);
}

void TW32TypedPathField::onChange(Fl_Widget*, void* data) { static_cast<TW32TypedPathField*>(data)->changed(); }

void TW32TypedPathField::changed() {
  if (isEnter()) take(field_->value() ? field_->value() : "");
}

void TW32TypedPathField::take(const std::string& typed) {
  if (typed.empty()) return;
  const char* shown = chooser_.directory();
  const std::string path = w32_typedPath(shown ? shown : "", typed);
  const mode_t type = typeOf(path);
  if (type == S_IFDIR) {
    chooser_.directory(path.c_str());
    field_->value("");
  } else if (type == S_IFREG) {
    field_->value(path.c_str());
    chooser_.hide();
  } else {
    fl_alert("%s", Fl_File_Chooser::existing_file_label);
  }
}
