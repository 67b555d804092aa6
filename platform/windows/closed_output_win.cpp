#include "closed_output.h"

// Windows knows no SIGPIPE: a write to a pipe without a reader fails, and the
// C runtime drops it.
void plat_outliveClosedOutput() {}
