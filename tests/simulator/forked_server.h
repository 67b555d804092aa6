#pragma once
// A socket server in a child process of its own, so that a limit set for it
// (on its descriptors) binds the server alone, not the test's clients. The
// child serves with a poll watcher until the test stops it.
#include <sys/types.h>

#include <win32/copydata_server.h>
#include <optional>
#include <string>

class TForkedServer {
 public:
  // The child opens a server on `path` whose every descriptor is below
  // `descriptorLimit`, the standard streams aside: it holds no other there.
  // `dispatch` runs in the child, on the child's copy of what it refers to.
  TForkedServer(const std::string& path, TW32CopyDataServer::TDispatch dispatch, int descriptorLimit, int stallLimitMs);
  ~TForkedServer();
  TForkedServer(const TForkedServer&) = delete;
  TForkedServer& operator=(const TForkedServer&) = delete;

  // True once the server listens.
  bool listening() const { return listening_; }
  // Stops the server: the child's exit status, 0 when it served to the end
  // and closed; nothing when it did not end and was killed.
  std::optional<int> stop();

 private:
  pid_t pid_ = -1;
  int stop_ = -1;
  bool listening_ = false;
};
