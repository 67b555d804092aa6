#include "reparse_tag.h"

bool plat_reparseTagKeepsFileInPlace(DWORD tag) {
  // Every tag that stands for another name, ours to know or not, carries
  // the name-surrogate bit.
  return !IsReparseTagNameSurrogate(tag);
}
