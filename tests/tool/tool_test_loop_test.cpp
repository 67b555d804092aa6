// The test mode (-t): reports shown as they come, the keys 1 and 2 send the
// two test reports, space ends it; keys are read from a terminal in raw mode
// without waiting for a line, and the terminal is given back as it was.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>

#include "emulation.h"
#include "fresh_signals.h"
#include "tool_fixture.h"

namespace {

using tooltest::Listed;
using tooltest::OPENED;

// The answer of the stand-in to a report of another id: 20 / 0 with the
// cycle times 10, 6, 8, 4 and stop reason 0.
const std::string ANSWER =
    "\nR64>02 000a000014  0006 0008 0004 0000 0000 "
    "\n    0000 0000 0000 0000 0000 0000 0000 0000 "
    "\n    0000 0000 0000 0000 0000 0000 0000 0000 "
    "\n    0000 0000 0000 0000 0000 0000 0000 0000 \n";
const std::string ZEROS = "0000 0000 0000 0000 0000 0000 0000 0000 ";
const std::string KEY_1_AFTER_A_REPORT =
    "\nW64>01 0000000001  0000 0000 0000 0000 0000 "
    "\n    0000 0000 270e 0000 0000 0000 0000 0000 "
    "\n    " +
    ZEROS + "\n    " + ZEROS + "\n >>> 64\n";
const std::string KEY_2_AFTER_A_REPORT =
    "\nW64>01 0000000002  ec78 0000 0000 0000 0000 "
    "\n    " +
    ZEROS + "\n    " + ZEROS + "\n    " + ZEROS + "\n >>> 64\n";
// After a read that delivered nothing no word is shown.
const std::string KEY_AFTER_NOTHING = "\nW64>\n >>> 64\n";

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class ToolTestLoop : public TToolTest {
 protected:
  // The loop's reads give up after half a second of real time, so that the
  // keys are looked at: on the stand-in's clock every wait would pass at
  // once, also the one of a read that waits for the next report.
  ToolTestLoop() { clock = "real"; }

  // The device nodes go into the case's folder too: a tool that a signal
  // ends cannot remove a folder the stand-in made for them.
  TToolEnv SessionEnv() const {
    return {{"QDXSIM_RECORD", File("record.txt")},
            {"QDXSIM_DEVICE_DIR", File(STANDIN_DEVICE_FOLDER)},
            {"QDXSIM_READ_BOUND_MS", "200"}};
  }
};

// Standard input that is no terminal: its end ends the loop like space.
TEST_F(ToolTestLoop, EndsAtSpaceOrTheEndOfInputAndDoesNothingElse) {
  const std::string prefix = Listed("QDXSIM0001", true) + OPENED;
  struct {
    std::string input;
    std::string output;
  } cases[] = {{" ", prefix}, {"", prefix}, {"x ", prefix + "\nR0>\n"}, {"1", prefix + "\nR0>\n" + KEY_AFTER_NOTHING}};
  for (const auto& c : cases) {
    SCOPED_TRACE("input '" + c.input + "'");
    const testkit::TChildRun run =
        Run({"-t", "-r", "-R", "-i", "image.s19"}, {{"QDXSIM_READ_BOUND_MS", "100"}}, c.input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.output);
    EXPECT_TRUE(Events("mode", 1).empty());
    EXPECT_TRUE(Events("reset", 0).empty());
  }
}

// `qdx_tool -t | head -n 0`: the loop runs as the keys say, its lines dropped.
TEST_F(ToolTestLoop, AClosedOutputDoesNotEndTheLoop) {
  const testkit::TChildRun run = RunReadingLines({"-t"}, {{"QDXSIM_READ_BOUND_MS", "100"}}, 0, "12 ");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> sent;
  for (const std::string& written : Events("write", 2)) sent.push_back(written.substr(0, 4));
  EXPECT_EQ(sent, (std::vector<std::string>{"0101", "0102"})) << "the reports of keys 1 and 2";
  EXPECT_EQ(Events("close", 0).size(), 1u);
}

// A controller that sends nothing: each read gives up after a while, so a
// key pressed meanwhile is seen (a read that waited for the next report
// would hold the loop for as long as the controller keeps silent, here the
// stand-in's bound of 60 s). The run itself reads for half a second: the
// 30 s between tell the two apart however loaded the machine is.
TEST_F(ToolTestLoop, ASilentControllerDoesNotHoldTheLoop) {
  const auto begin = std::chrono::steady_clock::now();
  const testkit::TChildRun run = Run({"-t"}, {{"QDXSIM_READ_BOUND_MS", "60000"}}, "x ");
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Listed("QDXSIM0001", true) + OPENED + "\nR0>\n");
}

// The tool on a pseudo-terminal, run by a shell that prints the terminal's
// settings once the tool has ended.
class TPtySession {
 public:
  TPtySession(const std::vector<std::string>& args, const TToolEnv& env) {
    TToolEnv all = env;
    all.emplace_back("QDXTEST_PRELOAD_VALUE", QDXTEST_PRELOAD);
    std::vector<std::string> envTexts = tooltest_child_env(all, false);
    std::vector<std::string> argvTexts = {"sh", "-c",
                                          "trap true INT; LD_PRELOAD=\"$QDXTEST_PRELOAD_VALUE\" \"$0\" \"$@\"; "
                                          "echo \"exit $?\"; stty -a",
                                          QDXTEST_TOOL};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& text : argvTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    for (std::string& text : envTexts) envp.push_back(text.data());
    envp.push_back(nullptr);
    child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
      testkit::ResetSignalsForExec();
      ::execve("/bin/sh", argv.data(), envp.data());
      ::_exit(127);
    }
  }

  ~TPtySession() {
    if (master >= 0) ::close(master);
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }

  bool Started() const { return child > 0 && master >= 0; }

  // Reads until the output holds `count` times `part`; false when the
  // output ended first. The bound only guards against a hang.
  bool WaitFor(const std::string& part, size_t count = 1) {
    return ReadUntil([&] { return Count(Output(), part) >= count; });
  }

  // Reads the rest: true once the shell has ended and the terminal shows no more.
  bool WaitForEnd() {
    ReadUntil([] { return false; });
    return ended;
  }

  void Type(const std::string& keys) { (void)!::write(master, keys.data(), keys.size()); }

  // What the terminal showed, with its line ends as the program wrote them.
  std::string Output() const {
    std::string text = raw;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  }

 private:
  static constexpr auto HANG_GUARD = std::chrono::seconds(60);

  bool ReadUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + HANG_GUARD;
    while (!done()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || ended) return false;
      pollfd fd{master, POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0)
        ended = true;
      else
        raw.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  int master = -1;
  pid_t child = -1;
  bool ended = false;
  std::string raw;
};

std::vector<std::string> Words(const std::string& text) {
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), ';', ' ');
  std::istringstream in(spaced);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

TEST_F(ToolTestLoop, KeysOnATerminalSendTheTestReports) {
  TPtySession session({"-t"}, SessionEnv());
  ASSERT_TRUE(session.Started());
  // Typed once the loop runs (it has read once), so that no key meets the terminal in line mode.
  ASSERT_TRUE(session.WaitFor("\nR0>")) << session.Output();
  // No line end follows the keys: each is taken as it is pressed. The first
  // of a pair is read with nothing waiting, the second with its
  // predecessor's answer. Each next key is typed once the answer to the last
  // report is shown, so that what the loop read before it is what the keys
  // drove, not what the machine's speed let it read.
  session.Type("11");
  ASSERT_TRUE(session.WaitFor(ANSWER, 2)) << session.Output();
  session.Type("22");
  ASSERT_TRUE(session.WaitFor(ANSWER, 4)) << session.Output();
  session.Type(" ");
  ASSERT_TRUE(session.WaitFor("exit 0\n")) << session.Output();
  ASSERT_TRUE(session.WaitForEnd()) << session.Output();  // stty's lines

  const std::string out = session.Output();
  EXPECT_EQ(out.rfind(Listed("QDXSIM0001", true) + OPENED, 0), 0u) << out;
  EXPECT_EQ(Count(out, KEY_AFTER_NOTHING), 2u) << out;
  EXPECT_EQ(Count(out, KEY_1_AFTER_A_REPORT), 1u) << out;
  EXPECT_EQ(Count(out, KEY_2_AFTER_A_REPORT), 1u) << out;
  EXPECT_EQ(Count(out, ANSWER), 4u) << out;
  // The keys were not echoed, and the terminal is back in line mode with echo.
  const std::string loop = out.substr(out.find(OPENED), out.find("exit 0\n") - out.find(OPENED));
  EXPECT_EQ(Count(loop, "11") + Count(loop, "22"), 0u) << loop;
  const std::vector<std::string> settings = Words(out.substr(out.find("exit 0\n")));
  for (const char* mode : {"icanon", "echo"}) {
    EXPECT_NE(std::find(settings.begin(), settings.end(), mode), settings.end()) << mode;
    EXPECT_EQ(std::find(settings.begin(), settings.end(), std::string("-") + mode), settings.end()) << mode;
  }
  std::vector<std::string> sent;
  for (const std::string& hex : Events("write", 2)) sent.push_back(hex.substr(0, 4));
  EXPECT_EQ(sent, (std::vector<std::string>{"0101", "0101", "0102", "0102"}));
}

// Ended by a signal while the terminal is in raw mode: the terminal is given back.
TEST_F(ToolTestLoop, TerminalRestoredWhenASignalEndsTheLoop) {
#if defined(__SANITIZE_ADDRESS__)
  // qemu user mode puts the signal's frame where AddressSanitizer still
  // keeps the poison of deeper frames: the handler's first store trips ASan's
  // own check, and the tool ends with 1. Every other tree runs the case.
  if (!testkit::Emulator().empty())
    GTEST_SKIP() << "a signal handler cannot run in the AddressSanitizer build under " << testkit::Emulator();
#endif
  TPtySession session({"-t"}, SessionEnv());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("\nR0>")) << session.Output();
  session.Type("\x03");  // Ctrl-C: SIGINT to the foreground program
  ASSERT_TRUE(session.WaitFor("exit 130\n")) << session.Output();
  ASSERT_TRUE(session.WaitFor("icanon")) << session.Output();
  ASSERT_TRUE(session.WaitForEnd()) << session.Output();  // the rest of stty's lines
  const std::string out = session.Output();
  const std::vector<std::string> settings = Words(out.substr(out.find("exit 130\n")));
  for (const char* mode : {"icanon", "echo"})
    EXPECT_EQ(std::find(settings.begin(), settings.end(), std::string("-") + mode), settings.end()) << mode;
}

}  // namespace
