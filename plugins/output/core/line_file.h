#pragma once
// A text file written a line (or a record) at a time and flushed after each,
// so that what was written before a failure is on disk.
#include <cstdio>
#include <string_view>

class TLineFile {
 public:
  TLineFile() = default;
  TLineFile(const TLineFile&) = delete;
  TLineFile& operator=(const TLineFile&) = delete;
  ~TLineFile();

  // Creates or truncates the file, as text (on Windows "\n" goes out as CR LF).
  bool Open(const char* fileName);
  // Writes and flushes; false when any of it failed.
  bool Write(std::string_view text);
  // Formats, writes and flushes; false when any of it failed.
  bool Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // False when the file could not be closed cleanly (data may be lost).
  bool Close();

 private:
  // A buffered write only fails visibly at the flush, so both count.
  bool Flushed(bool written);

  std::FILE* file_ = nullptr;
};
