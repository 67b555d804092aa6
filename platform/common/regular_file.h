#pragma once
// A text file created or truncated for writing, as fopen(path, "w") does,
// but only where `path` names a regular file or nothing yet: a link in the
// file's own name is not followed (the folders on the way are), and a FIFO,
// a device or a folder is refused without waiting on it. The caller writes
// what it must into a place it chose, never through a name planted there.
// On Windows a reparse point that keeps the file where its name is (a cloud
// placeholder, a deduplicated or compressed file) counts as a regular file;
// one that names another place (a link, a junction) does not.
#include <cstdio>

// The open stream, or null when the file is refused or cannot be opened.
FILE* plat_createRegularFile(const char* path);
