#include "forked_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "poll_watcher.h"

namespace {

// Bounds that end only a hung run.
const int startBoundMs = 60000, serveBoundMs = 600000, endBoundMs = 60000;

[[noreturn]] void serveInChild(const std::string& path, const TW32CopyDataServer::TDispatch& dispatch,
                               int descriptorLimit, int stallLimitMs, int stopFd, int readyFd) {
  // The child's ends of the pipes go above the limit, and every other
  // descriptor below it is closed: all the free ones are the server's.
  const int stopped = fcntl(stopFd, F_DUPFD_CLOEXEC, descriptorLimit);
  const int ready = fcntl(readyFd, F_DUPFD_CLOEXEC, descriptorLimit);
  for (int fd = 3; fd < descriptorLimit; ++fd) close(fd);
  const rlimit limit{static_cast<rlim_t>(descriptorLimit), static_cast<rlim_t>(descriptorLimit)};
  if (stopped < 0 || ready < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
  TPollWatcher watcher;
  std::string error;
  auto server = TW32CopyDataServer::open(path, watcher, dispatch, error, stallLimitMs);
  if (!server) {
    fprintf(stderr, "%s\n", error.c_str());
    _exit(2);
  }
  bool stopping = false;
  if (!watcher.watch(stopped, TW32FdWatcher::READ, [&stopping] { stopping = true; })) _exit(2);
  if (write(ready, "1", 1) != 1) _exit(2);
  close(ready);
  const bool served = watcher.pumpUntil([&stopping] { return stopping; }, serveBoundMs);
  server->close();
  // Not exit(): what the test process set up to run at its end is the parent's.
  _exit(served ? 0 : 3);
}

}  // namespace

TForkedServer::TForkedServer(const std::string& path, TW32CopyDataServer::TDispatch dispatch, int descriptorLimit,
                             int stallLimitMs) {
  int stopPipe[2], readyPipe[2];
  if (pipe2(stopPipe, O_CLOEXEC) != 0) return;
  if (pipe2(readyPipe, O_CLOEXEC) != 0) {
    close(stopPipe[0]);
    close(stopPipe[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // The test's end closed is the child's signal to stop, also when the
    // test process ends first.
    close(stopPipe[1]);
    close(readyPipe[0]);
    serveInChild(path, dispatch, descriptorLimit, stallLimitMs, stopPipe[0], readyPipe[1]);
  }
  close(stopPipe[0]);
  close(readyPipe[1]);
  stop_ = stopPipe[1];
  pollfd entry{readyPipe[0], POLLIN, 0};
  char byte = 0;
  listening_ = pid_ > 0 && poll(&entry, 1, startBoundMs) > 0 && read(readyPipe[0], &byte, 1) == 1;
  close(readyPipe[0]);
}

TForkedServer::~TForkedServer() { stop(); }

std::optional<int> TForkedServer::stop() {
  if (stop_ >= 0) close(stop_);
  stop_ = -1;
  const pid_t pid = pid_;
  pid_ = -1;
  if (pid <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(endBoundMs);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (ended != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
