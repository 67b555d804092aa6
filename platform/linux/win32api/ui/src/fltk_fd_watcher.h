#pragma once
// The file descriptor watcher of FLTK's event loop.
#include <win32/fd_watcher.h>
#include <string>

// NULL, with the reason in `error`, when the event loop can watch no
// descriptor for it.
TW32FdWatcher* w32_fltkFdWatcher(std::string& error);
