#pragma once
/* The stand-in's virtual clock (QDXSIM_CLOCK=virtual): switched on, the
 * clock that the program under test waits by stands still but for the
 * program's own sleeps, and the controllers run on it. On Linux the preloaded
 * stand-in takes over the process's monotonic clock (virtual_clock_posix.c);
 * on Windows hid.dll takes over the clock imports of the program's own
 * modules (windows/clock_imports.cpp) and the controllers read
 * sim_clock_win32.cpp. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Switches the virtual clock on (1) or off (0). */
void standin_virtual_clock(int wanted);

#ifdef _WIN32
/* 1 while the virtual clock is on. */
int standin_virtual_clock_on(void);
/* On the virtual clock, ms milliseconds pass at once; off, nothing happens. */
void standin_virtual_clock_pass(unsigned ms);
#else
/* Milliseconds on the real monotonic clock, which the virtual one leaves
 * alone: for the bounds that must hold in real time whichever clock runs. */
int64_t standin_real_clock_ms(void);
#endif

#ifdef __cplusplus
}
#endif
