#pragma once
// A program whose standard output loses its reader (`| head`, `| grep -q`, a
// pager quit early) goes on to its end, as on Windows: what it writes there
// afterwards is dropped, and its exit status stays its own. On Linux this
// means that SIGPIPE is ignored, so such a write fails with EPIPE instead of
// ending the process; SIGINT and SIGTERM are left as they are. Called once,
// at the start of main.
void plat_outliveClosedOutput();
