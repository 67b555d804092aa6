#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <win32/epoll_fd_watcher.h>
#include <string>
#include <vector>

namespace {

bool readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) > 0;
}

}  // namespace

// A callback may close a descriptor that is ready in the same batch and
// watch a new one under its number: the batch's event is not the new one's.
TEST(TEpollFdWatcher, EventOfADescriptorWatchedAnewInTheSameBatchIsDropped) {
  TW32EpollFdWatcher watcher;
  ASSERT_GE(watcher.fd(), 0);
  int pipes[2][2];
  ASSERT_EQ(pipe(pipes[0]), 0);
  ASSERT_EQ(pipe(pipes[1]), 0);
  std::vector<std::string> calls;
  // Whichever is called first replaces the other by a pipe with nothing in it.
  for (int self = 0; self < 2; ++self) {
    ASSERT_TRUE(watcher.watch(pipes[self][0], TW32FdWatcher::READ, [&, self] {
      calls.push_back("ready");
      const int other = pipes[1 - self][0];
      watcher.unwatch(other);
      int fresh[2];
      ASSERT_EQ(pipe(fresh), 0);
      dup2(fresh[0], other);
      close(fresh[0]);
      close(pipes[1 - self][1]);
      pipes[1 - self][1] = fresh[1];
      watcher.watch(other, TW32FdWatcher::READ, [&] { calls.push_back("watched anew"); });
    }));
  }
  EXPECT_FALSE(readable(watcher.fd())) << "nothing is ready yet";
  for (auto& ends : pipes) ASSERT_EQ(write(ends[1], "x", 1), 1);
  ASSERT_TRUE(readable(watcher.fd()));
  watcher.dispatchReady();
  EXPECT_EQ(calls, std::vector<std::string>{"ready"});
  watcher.dispatchReady();
  EXPECT_EQ(calls.size(), 2u) << "the descriptor left ready is reported again";
  for (auto& ends : pipes) {
    watcher.unwatch(ends[0]);
    close(ends[0]);
    close(ends[1]);
  }
}
