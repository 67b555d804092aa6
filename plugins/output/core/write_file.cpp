// Opening and closing the file of a file writer's SaveAs, after the common checks.
#include "write_file.h"
#include "error_text.h"

namespace {

bool CannotWrite(const char* fileName) {
  outplug_SetError(OUTPLUG_CANNOT_WRITE, fileName);
  return false;
}

}  // namespace

bool outplug_OpenFile(TLineFile& out, const char* fileName) { return out.Open(fileName) || CannotWrite(fileName); }

bool outplug_CloseFile(TLineFile& out, const char* fileName, bool written) {
  const bool closed = out.Close();
  return (written && closed) || CannotWrite(fileName);
}
