#pragma once
// Watches any number of descriptors, whatever their numbers, through one
// epoll descriptor of its own: an event loop watches that one alone (it is
// readable while a watched descriptor is ready) and calls dispatchReady().
// So a loop that waits with select(), which takes no descriptor from
// FD_SETSIZE on, never sees the numbers of the watched ones.
#include <win32/fd_watcher.h>
#include <cstdint>
#include <map>

class TW32EpollFdWatcher : public TW32FdWatcher {
 public:
  // fd() is below 0 when no epoll descriptor could be made; errno tells why.
  TW32EpollFdWatcher();
  ~TW32EpollFdWatcher() override;
  TW32EpollFdWatcher(const TW32EpollFdWatcher&) = delete;
  TW32EpollFdWatcher& operator=(const TW32EpollFdWatcher&) = delete;

  int fd() const { return epoll_; }
  bool watch(int fd, int events, std::function<void()> ready) override;
  void unwatch(int fd) override;
  // Calls back the descriptors that are ready now, a bounded batch of them:
  // the loop comes back for the rest, so that its own events are not held up.
  void dispatchReady();

 private:
  struct TWatch {
    uint32_t serial;  // which watch of the descriptor an event belongs to
    std::function<void()> ready;
  };

  int epoll_;
  uint32_t lastSerial_ = 0;
  std::map<int, TWatch> watched_;
};
