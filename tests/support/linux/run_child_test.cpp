// A child started by RunChild begins as a fresh process, whatever signals the
// test runner ignores or blocks.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

#include "child_process.h"

namespace {

// The runner's signal state for as long as it lives: some signals ignored,
// some blocked; the test's own state comes back at its end.
class TRunnerSignals {
 public:
  TRunnerSignals(std::initializer_list<int> ignored, std::initializer_list<int> blocked) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int signal : ignored) {
      saved.emplace_back(signal, (struct sigaction){});
      sigaction(signal, &ignore, &saved.back().second);
    }
    sigset_t set;
    sigemptyset(&set);
    for (int signal : blocked) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &savedMask);
  }
  ~TRunnerSignals() {
    for (const auto& entry : saved) sigaction(entry.first, &entry.second, nullptr);
    sigprocmask(SIG_SETMASK, &savedMask, nullptr);
  }

 private:
  std::vector<std::pair<int, struct sigaction>> saved;
  sigset_t savedMask;
};

// The value of a "Name:\tvalue" line of /proc/<pid>/status.
std::string StatusField(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + ":", 0) == 0) return line.substr(line.find_first_not_of(" \t", name.size() + 1));
  return "missing";
}

TEST(RunChild, TheChildStartsWithNoSignalIgnoredOrBlocked) {
  const TRunnerSignals runner({SIGPIPE, SIGINT, SIGRTMIN + 1}, {SIGUSR1, SIGTERM, SIGRTMAX});
  testkit::TChildRequest request;
  request.program = "cat";
  request.args = {"/proc/self/status"};
  const testkit::TChildRun run = testkit::RunChild(request);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(StatusField(run.out, "SigIgn"), "0000000000000000") << run.out;
  EXPECT_EQ(StatusField(run.out, "SigBlk"), "0000000000000000") << run.out;
}

}  // namespace
