/*
 * Runs a child on Linux with fork and execvpe, its standard streams on three pipes. The whole
 * input goes into its pipe before the fork; the parent then polls output and error until both
 * close, enough output lines have come or the deadline passes. A late child gets SIGKILL, and once
 * started it is reaped by waitpid.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>

#include "fresh_signals.h"

extern char** environ;

namespace testkit {

namespace {

// The pointers point into the strings' buffers, so texts must outlive the result unchanged; the
// closing null is what exec needs.
std::vector<char*> CStrings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void CloseAll(std::initializer_list<int> fds) {
  for (int fd : fds) close(fd);
}

}  // namespace

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

TChildRun RunChild(const TChildRequest& request) {
  std::vector<std::string> argvTexts{request.program};
  argvTexts.insert(argvTexts.end(), request.args.begin(), request.args.end());
  std::vector<std::string> envTexts = request.environment;
  std::vector<char*> argv = CStrings(argvTexts);
  std::vector<char*> envp = CStrings(envTexts);

  TChildRun run;
  int in[2], out[2], err[2];
  // With O_CLOEXEC, no extra pipe end survives exec in the child: a stray write end there would
  // keep the parent's reads from seeing end of file.
  if (pipe2(in, O_CLOEXEC) != 0) return run;
  if (pipe2(out, O_CLOEXEC) != 0) {
    CloseAll({in[0], in[1]});
    return run;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    CloseAll({in[0], in[1], out[0], out[1]});
    return run;
  }
  // The input and its end are in the pipe before the child starts: a program
  // that looks for waiting input without blocking sees all of it, and the
  // end of an empty input, from its first look. It is small: it fits the
  // pipe, so writing it cannot block.
  if (!request.input.empty()) (void)!write(in[1], request.input.data(), request.input.size());
  close(in[1]);
  // A reader that reads no line is gone before the child writes.
  if (request.outputLines == 0) {
    close(out[0]);
    out[0] = -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    ResetSignalsForExec();
    execvpe(request.program.c_str(), argv.data(), envp.data());
    // Reached only when exec failed; _exit skips the atexit handlers and stdio buffers the child
    // copied from the parent.
    _exit(127);
  }
  // The parent drops its copies of the child's ends, so end of file comes once the child's own
  // copies close.
  CloseAll({in[0], out[1], err[1]});
  if (child < 0) {
    if (out[0] >= 0) close(out[0]);
    close(err[0]);
    return run;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  // With output closed before the start, only error is awaited; poll skips the entry whose fd is
  // -1.
  int openPipes = out[0] >= 0 ? 2 : 1;
  while (openPipes > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    // A failed poll, such as one a signal interrupted, is retried with the time left.
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up with nothing left makes read return 0, which closes that pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
        // With outputLines below 0 EnoughLines is false, so output is read to its end.
        if (i == 0 && EnoughLines(run.out, request.outputLines)) {
          close(fds[i].fd);
          fds[i].fd = -1;
          --openPipes;
        }
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --openPipes;
      }
    }
  }
  for (pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  waitpid(child, &status, 0);
  if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace testkit
