#pragma once
// What a reparse point's tag says about the file that carries it. Some tags
// name another place (a symbolic link, a junction or mount point); the
// others leave the file where its name is and let a filter keep its content
// (a cloud placeholder, a deduplicated or compressed file), so that the
// file is written like any other once opened without bypassing the filter.
#include <windows.h>

// True when the file carrying `tag` is itself the file its name names.
bool plat_reparseTagKeepsFileInPlace(DWORD tag);
