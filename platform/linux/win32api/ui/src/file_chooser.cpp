/*
 * Shows FLTK's file chooser in place of the Windows open dialog and writes the picked path, with
 * its name and extension offsets, into the caller's OPENFILENAMEA. The chooser runs modally by
 * waiting on FLTK's event loop until it hides, while a typed-path field takes over its name field
 * and OK button for the whole call. When OFN_FILEMUSTEXIST is set and the pick is no regular file,
 * an alert is shown and the chooser opens again rather than returning.
 */
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>
#include <sys/stat.h>

#include <linux_64bit_types.h>
#include <win32/file_filter.h>
#include <windows.h>
#include <cstring>
#include <string>

#include "display.h"
#include "typed_path.h"

namespace {

bool isFile(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

void setOffsets(LPOPENFILENAMEA dialog, const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  dialog->nFileOffset = static_cast<WORD>(name - path);
  // With no dot in the name, the extension offset is that of the terminating null: "/tmp/a.txt"
  // gives 5 and 7, "/tmp/a" gives 5 and 6.
  dialog->nFileExtension = static_cast<WORD>(dot ? dot + 1 - path : std::strlen(path));
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA dialog) {
  if (!dialog || dialog->lStructSize != sizeof(OPENFILENAMEA) || !dialog->lpstrFile || dialog->nMaxFile == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string error;
  if (!w32_openDisplay(error)) return FALSE;
  // FLTK's own chooser: a GTK dialog would stop the event loop, and with it
  // the requests of other processes, while it is open.
  Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
  const std::string filter = w32_fltkFileFilter(dialog->lpstrFilter);
  Fl_File_Chooser chooser(dialog->lpstrInitialDir ? dialog->lpstrInitialDir : ".", filter.c_str(),
                          Fl_File_Chooser::SINGLE, dialog->lpstrTitle ? dialog->lpstrTitle : "Open");
  chooser.preview(0);
  // nFilterIndex counts from 1, the chooser from 0; 0 keeps the chooser's default filter.
  if (dialog->nFilterIndex > 0) chooser.filter_value(static_cast<int>(dialog->nFilterIndex) - 1);
  const std::string preset(dialog->lpstrFile, strnlen(dialog->lpstrFile, dialog->nMaxFile));
  if (!preset.empty()) chooser.value(preset.c_str());
  const TW32TypedPathField typedPaths(chooser);
  for (;;) {
    chooser.show();
    while (chooser.shown()) Fl::wait();
    const char* value = chooser.value();
    // No value means the chooser was cancelled.
    if (!value) return FALSE;
    const char* shown = chooser.directory();
    const std::string picked = w32_typedPath(shown ? shown : "", value);
    if ((dialog->Flags & OFN_FILEMUSTEXIST) && !isFile(picked.c_str())) {
      fl_alert("%s\nFile not found.\nCheck the file name and try again.", picked.c_str());
      continue;
    }
    const size_t length = picked.size();
    // The path and its null must fit nMaxFile, else FALSE with the buffer left as it was.
    if (length + 1 > dialog->nMaxFile) return FALSE;
    std::memcpy(dialog->lpstrFile, picked.c_str(), length + 1);
    setOffsets(dialog, dialog->lpstrFile);
    return TRUE;
  }
}
