#pragma once
// The signal state of a fresh process for a child a test starts. exec keeps
// the signals its caller ignores and blocks: a test runner that ignores
// SIGPIPE would hand that on, and a program's own handling of a closed
// output or of a signal would pass untested.

namespace testkit {

// Every signal back to its default action, none blocked. Meant for the child
// between fork and exec: it makes only async-signal-safe calls.
void ResetSignalsForExec();

}  // namespace testkit
