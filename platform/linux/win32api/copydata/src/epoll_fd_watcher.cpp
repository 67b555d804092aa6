#include <sys/epoll.h>
#include <unistd.h>

#include <win32/epoll_fd_watcher.h>

namespace {

const int eventsPerDispatch = 64;

uint64_t eventData(int fd, uint32_t serial) { return (uint64_t{serial} << 32) | static_cast<uint32_t>(fd); }

}  // namespace

TW32EpollFdWatcher::TW32EpollFdWatcher() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {}

TW32EpollFdWatcher::~TW32EpollFdWatcher() {
  if (epoll_ >= 0) close(epoll_);
}

bool TW32EpollFdWatcher::watch(int fd, int events, std::function<void()> ready) {
  if (epoll_ < 0 || fd < 0) return false;
  // Level-triggered, as select() and poll() report: a descriptor left ready
  // is reported again.
  epoll_event event{};
  event.events = (events & READ ? EPOLLIN : 0u) | (events & WRITE ? EPOLLOUT : 0u);
  event.data.u64 = eventData(fd, ++lastSerial_);
  auto found = watched_.find(fd);
  if (epoll_ctl(epoll_, found == watched_.end() ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &event) != 0) {
    unwatch(fd);
    return false;
  }
  watched_[fd] = TWatch{lastSerial_, std::move(ready)};
  return true;
}

void TW32EpollFdWatcher::unwatch(int fd) {
  if (watched_.erase(fd) != 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
}

void TW32EpollFdWatcher::dispatchReady() {
  epoll_event events[eventsPerDispatch];
  const int count = epoll_wait(epoll_, events, eventsPerDispatch, 0);
  for (int i = 0; i < count; ++i) {
    const int fd = static_cast<int>(static_cast<uint32_t>(events[i].data.u64));
    const auto serial = static_cast<uint32_t>(events[i].data.u64 >> 32);
    // A callback earlier in the batch may have unwatched the descriptor, or
    // closed it and watched another under the same number: the event is not
    // that one's.
    auto found = watched_.find(fd);
    if (found == watched_.end() || found->second.serial != serial) continue;
    const std::function<void()> ready = found->second.ready;
    ready();
  }
}
