/*
 * Ignores SIGPIPE, so writes to a reader-less pipe fail with EPIPE.
 */
#include <signal.h>

#include "closed_output.h"

void plat_outliveClosedOutput() { signal(SIGPIPE, SIG_IGN); }
