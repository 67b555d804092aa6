/*
 * Wraps a C FILE. Each Write or Print is flushed at once, and Open and the destructor both call
 * Close first.
 */
#include "line_file.h"

#include <cstdarg>

TLineFile::~TLineFile() { Close(); }

bool TLineFile::Open(const char* fileName) {
  Close();
  file_ = std::fopen(fileName, "w");
  return file_ != nullptr;
}

bool TLineFile::Write(std::string_view text) {
  return Flushed(std::fwrite(text.data(), 1, text.size(), file_) == text.size());
}

bool TLineFile::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(file_, format, args);
  va_end(args);
  return Flushed(written >= 0);
}

bool TLineFile::Flushed(bool written) {
  const bool flushed = std::fflush(file_) == 0;
  return written && flushed;
}

bool TLineFile::Close() {
  // Closing twice, or with no file open, succeeds.
  if (file_ == nullptr) return true;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed;
}
