/*
 * Shared helpers for the platforms' RunChild: cutting collected output after a given number of
 * lines, and building a child's environment from the test's own one.
 */
#include "child_process.h"

namespace testkit {

namespace {

bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes) {
  for (const std::string& prefix : prefixes)
    if (text.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

bool EnoughLines(std::string& text, int lines) {
  if (lines < 0) return false;
  size_t end = 0;
  for (int line = 0; line < lines; ++line) {
    end = text.find('\n', end);
    if (end == std::string::npos) return false;
    ++end;
  }
  text.resize(end);
  return true;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& dropped,
                                          const std::vector<std::string>& added) {
  std::vector<std::string> entries;
  for (const std::string& entry : CurrentEnvironment())
    if (!StartsWithAny(entry, dropped)) entries.push_back(entry);
  entries.insert(entries.end(), added.begin(), added.end());
  return entries;
}

}  // namespace testkit
