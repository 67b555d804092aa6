#include "fltk_fd_watcher.h"

#include <FL/Fl.H>
#include <sys/select.h>

#include <win32/epoll_fd_watcher.h>
#include <cerrno>
#include <cstring>

namespace {

void onReady(int, void* data) { static_cast<TW32EpollFdWatcher*>(data)->dispatchReady(); }

// FLTK waits with select(), which ends the process on a descriptor from
// FD_SETSIZE on, and a process may be started with many descriptors open:
// FLTK is handed the epoll descriptor alone, whatever the numbers of the
// connections behind it.
struct TFltkEpoll {
  TW32EpollFdWatcher watcher;
  std::string error;

  TFltkEpoll() {
    if (watcher.fd() < 0)
      error = std::string("epoll_create1: ") + std::strerror(errno);
    else if (watcher.fd() >= FD_SETSIZE)
      error = "no descriptor below " + std::to_string(FD_SETSIZE) + " is free for the event loop";
    else
      Fl::add_fd(watcher.fd(), FL_READ, onReady, &watcher);
  }
};

}  // namespace

TW32FdWatcher* w32_fltkFdWatcher(std::string& error) {
  static TFltkEpoll fltkEpoll;
  if (!fltkEpoll.error.empty()) {
    error = fltkEpoll.error;
    return nullptr;
  }
  return &fltkEpoll.watcher;
}
