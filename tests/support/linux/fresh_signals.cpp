#include "fresh_signals.h"

#include <signal.h>

namespace testkit {

void ResetSignalsForExec() {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  // SIGKILL, SIGSTOP and the C library's own signals refuse the change; they
  // are at their defaults anyway.
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace testkit
