/*
 * Runs a program under test on its own Xvfb display and drives it with X tools. The constructor
 * tries random display numbers until Xvfb reports the one asked for. spawn forks each child with
 * the given environment, output files, descriptors and limits, in the session's folder, set to die
 * if the test process dies. waitForExit reaps children and caches their exit codes in exitCodes_,
 * since a pid can be reaped only once; end escalates from waiting to SIGTERM to SIGKILL. Window
 * lookups, clicks and typing go through xdotool, screenshots through import, and closing and pixel
 * reads through Xlib, every wait polled by sim_waitUntil.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "child_process.h"
#include "fresh_signals.h"
#include "program_dir.h"
#include "test_support.h"

bool sim_waitUntil(const std::function<bool()>& done, int timeoutMs) {
  using TClock = std::chrono::steady_clock;
  const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
  // done is tried before the deadline is checked, so a condition already true passes even with a
  // timeout of 0; it is polled every 20 ms.
  while (!done()) {
    if (TClock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string sim_artifactDir() {
  const std::string dir = testkit::ProgramDir() + "/artifacts";
  // The result of mkdir is ignored, so a folder already there is fine.
  mkdir(dir.c_str(), 0755);
  return dir;
}

TXSession::TXSession(bool withDisplay) {
  if (!withDisplay) return;
  // A random display number rather than the lowest free one: a display that
  // another test has just ended may still be tearing down its sockets.
  std::random_device seed;
  std::uniform_int_distribution<int> numbers(1000, 30000);
  // Stops at the first display that started, after 10 tries at most.
  for (int attempt = 0; attempt < 10 && display_.empty(); ++attempt) startXvfb(numbers(seed));
}

void TXSession::startXvfb(int number) {
  // Xvfb's -displayfd writes the display number and a newline to this pipe once it accepts
  // clients.
  int ready[2];
  if (pipe(ready) != 0) return;
  // No auto-repeat (-r): on a loaded machine a key's release typed by
  // xdotool can come later than the repeat delay, and the key would be
  // typed twice.
  xvfb_ = spawn({"Xvfb", ":" + std::to_string(number), "-displayfd", std::to_string(ready[1]), "-screen", "0",
                 "800x600x24", "-nolisten", "tcp", "-noreset", "-r"},
                {}, dir_.File("xvfb.txt"), dir_.File("xvfb.txt"), ready[1]);
  // The parent drops its write end so that the read sees end of file if Xvfb dies without
  // reporting.
  close(ready[1]);
  std::string reported;
  pollfd entry{ready[0], POLLIN, 0};
  char c;
  while (poll(&entry, 1, sim_hangBoundMs) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') reported += c;
  close(ready[0]);
  // Number 1234 started fine only if "1234" came back; anything else, even nothing, ends that
  // Xvfb.
  if (reported == std::to_string(number))
    display_ = ":" + reported;
  else
    end(xvfb_);  // that number was taken
}

TXSession::~TXSession() {
  // Children first and Xvfb last, so no program loses its display while it is being ended.
  for (pid_t& pid : others_) end(pid);
  end(program_);
  end(xvfb_);
}

void TXSession::end(pid_t& pid) {
  if (pid <= 0) return;
  // A child that has already exited is only reaped; otherwise SIGTERM, up to 5 s, then SIGKILL.
  // Setting pid to -1 makes a second call do nothing.
  if (!waitForExit(pid, 0)) {
    kill(pid, SIGTERM);
    if (!waitForExit(pid, 5000)) {
      kill(pid, SIGKILL);
      // Reaped here directly, so no exit code is cached for it.
      waitpid(pid, nullptr, 0);
    }
  }
  pid = -1;
}

pid_t TXSession::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& out, const std::string& err, int keepFd, int stdoutFd,
                       const TInherited& inherited) const {
  // The parent's pid is taken before fork: if the parent died before prctl took effect, getppid
  // differs and the child exits instead of outliving the test.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  // "NAME=value" sets a variable; a bare "NAME" unsets it, as startProgram does with DISPLAY when
  // there is no display.
  for (const std::string& setting : env) {
    const size_t equals = setting.find('=');
    if (equals == std::string::npos)
      unsetenv(setting.c_str());
    else
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
  // A given stdoutFd replaces the output file, but standard error still goes to its file.
  const int outFd = stdoutFd >= 0 ? stdoutFd : open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  const int nullFd = open("/dev/null", O_RDONLY);
  dup2(nullFd, STDIN_FILENO);
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  // Leaves open only the three standard streams and keepFd (Xvfb's -displayfd write end); the
  // descriptors opened above are closed here too, having been duplicated.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd) close(fd);
  if (inherited.descriptorLimit > 0) {
    const rlimit limit{inherited.descriptorLimit, inherited.descriptorLimit};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(127);
  }
  // open always takes the lowest free descriptor, so each must land on fd exactly; otherwise the
  // layout a launcher would leave cannot be made, and the child exits.
  for (int fd = 3; fd <= inherited.heldOpenUpTo; ++fd)
    if (open("/dev/null", O_RDONLY) != fd) _exit(127);
  if (chdir(dir_.Path().c_str()) != 0) _exit(127);
  testkit::ResetSignalsForExec();
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // execvp searches PATH; 127 reports a failed start, as a shell does.
  execvp(args[0], args.data());
  _exit(127);
}

void TXSession::startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stdoutFd,
                             const TInherited& inherited) {
  std::vector<std::string> all = env;
  all.push_back(hasDisplay() ? "DISPLAY=" + display_ : "DISPLAY");
  program_ = spawn(argv, all, dir_.File("out.txt"), dir_.File("err.txt"), -1, stdoutFd, inherited);
}

pid_t TXSession::startOther(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            const std::string& out, const std::string& err) {
  std::vector<std::string> all = env;
  all.push_back("DISPLAY=" + display_);
  const pid_t pid = spawn(argv, all, dir_.File(out), dir_.File(err));
  others_.push_back(pid);
  return pid;
}

std::optional<int> TXSession::runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                       const std::string& log, int timeoutMs) {
  std::vector<std::string> all = env;
  all.push_back("DISPLAY=" + display_);
  pid_t pid = spawn(argv, all, dir_.File(log), dir_.File(log));
  // On a timeout the child is ended, so no process is left behind, and nothing is returned.
  const std::optional<int> code = waitForExit(pid, timeoutMs);
  if (!code) end(pid);
  return code;
}

std::optional<int> TXSession::waitForExit(pid_t pid, int timeoutMs) {
  if (pid <= 0) return std::nullopt;
  // The result of the wait is not used: the cache decides, since the pid may have been reaped by
  // an earlier call.
  sim_waitUntil(
      [&] {
        if (exitCodes_.count(pid)) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        // A signal gives 128 plus its number, as in a shell: SIGKILL (9) gives 137.
        exitCodes_[pid] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      timeoutMs);
  auto found = exitCodes_.find(pid);
  return found == exitCodes_.end() ? std::nullopt : std::optional<int>(found->second);
}

void TXSession::killProgram() {
  kill(program_, SIGKILL);
  waitForExit(program_, sim_hangBoundMs);
}

void TXSession::signalProgram(int signal) {
  if (program_ > 0) kill(program_, signal);
}

bool TXSession::waitForOutput(const std::string& part, size_t count, int timeoutMs) const {
  return sim_waitUntil([&] { return countOf(output(), part) >= count; }, timeoutMs);
}

namespace {

testkit::TChildRun runOnDisplay(const std::string& display, const std::vector<std::string>& argv, int timeoutMs,
                                const std::vector<std::string>& environment) {
  testkit::TChildRequest request;
  request.program = argv.at(0);
  request.args.assign(argv.begin() + 1, argv.end());
  std::vector<std::string> added = environment;
  added.push_back("DISPLAY=" + display);
  std::vector<std::string> replaced;
  // Each added setting's name up to and including '=' goes into the list of names to replace.
  for (const std::string& setting : added) replaced.push_back(setting.substr(0, setting.find('=') + 1));
  request.environment = testkit::ChildEnvironment(replaced, added);
  request.timeoutMs = timeoutMs;
  return testkit::RunChild(request);
}

}  // namespace

std::string TXSession::runTool(const std::vector<std::string>& argv, int timeoutMs,
                               const std::vector<std::string>& environment) const {
  const testkit::TChildRun run = runOnDisplay(display_, argv, timeoutMs, environment);
  // A failed tool gives "", the same as a tool that printed nothing.
  return run.status == 0 ? run.out : "";
}

std::optional<std::string> TXSession::shownWindows(const std::string& title) const {
  const testkit::TChildRun run =
      runOnDisplay(display_, {"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, sim_hangBoundMs, {});
  // xdotool ends with 1 when no window matches.
  if (run.timedOut || (run.status != 0 && run.status != 1)) return std::nullopt;
  // Status 1 means no window matches, shown as "" rather than as a failure.
  return run.status == 0 ? run.out : "";
}

std::string TXSession::findWindow(const std::string& title, int timeoutMs) const {
  std::string id;
  sim_waitUntil(
      [&] {
        const std::optional<std::string> shown = shownWindows(title);
        // The first of possibly several matching ids.
        id = shown ? shown->substr(0, shown->find('\n')) : "";
        return !id.empty();
      },
      timeoutMs);
  return id;
}

bool TXSession::windowGone(const std::string& title, int timeoutMs) const {
  return sim_waitUntil(
      [&] {
        const std::optional<std::string> shown = shownWindows(title);
        // A failed search gives nothing and does not count as the window being gone.
        return shown && shown->empty();
      },
      timeoutMs);
}

void TXSession::click(const std::string& window, int x, int y) const {
  runTool({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
}

void TXSession::typeInto(const std::string& window, const std::string& text) const {
  // --sync waits until focus has moved, so no typed key goes to the previous window; keys are
  // typed 20 ms apart.
  runTool({"xdotool", "windowfocus", "--sync", window});
  runTool({"xdotool", "type", "--delay", "20", text});
}

void TXSession::pressKey(const std::string& window, const std::string& key) const {
  runTool({"xdotool", "windowfocus", "--sync", window});
  runTool({"xdotool", "key", key});
}

void TXSession::closeWindow(const std::string& window) const {
  Display* connection = XOpenDisplay(display_.c_str());
  if (!connection) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  // The window id is xdotool's decimal text.
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // WM_PROTOCOLS with WM_DELETE_WINDOW is the message a window manager sends when the user closes
  // a window.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(connection, event.xclient.window, False, NoEventMask, &event);
  XCloseDisplay(connection);
}

bool TXSession::screenshot(const std::string& window, const std::string& artifactName) const {
  const std::string file = (artifactDir_.empty() ? sim_artifactDir() : artifactDir_) + "/" + artifactName;
  // runTool hides import's status, so success is judged by the written file being non-empty.
  runTool({"import", "-window", window, file});
  struct stat status {};
  return stat(file.c_str(), &status) == 0 && status.st_size > 0;
}

int TXSession::darkestIn(const std::string& window, int x, int y, int width, int height) const {
  Display* connection = XOpenDisplay(display_.c_str());
  if (!connection) return -1;
  // A window that went meanwhile is an X error, not the end of the test.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XImage* image = XGetImage(connection, std::stoul(window), x, y, width, height, AllPlanes, ZPixmap);
  int darkest = -1;
  if (image) {
    // Shifts mask and pixel right until the mask's lowest bit is set, then scales to 0..255:
    // red_mask 0xff0000 and pixel 0x804020 give 0x80, so 128.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
      if (!mask) return 0UL;
      while (!(mask & 1)) {
        mask >>= 1;
        pixel >>= 1;
      }
      return (pixel & mask) * 255 / mask;
    };
    darkest = 255;
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const unsigned long pixel = XGetPixel(image, column, row);
        // The pixel's brightest channel is its grey; the minimum over the rectangle is the result,
        // 255 when the rectangle is all white.
        const unsigned long brightest = std::max(
            {channel(pixel, image->red_mask), channel(pixel, image->green_mask), channel(pixel, image->blue_mask)});
        darkest = std::min(darkest, static_cast<int>(brightest));
      }
    XDestroyImage(image);
  }
  // Flushes any error from the request before the error handler is restored.
  XSync(connection, False);
  XSetErrorHandler(previous);
  XCloseDisplay(connection);
  return darkest;
}
