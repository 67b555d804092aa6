#pragma once
/* The stand-in's clock for the process it is preloaded into (Linux,
 * virtual_clock_posix.c): switched on, the monotonic clock moves only by the
 * process's sleeps. */
#ifdef __cplusplus
extern "C" {
#endif

/* Switches the virtual clock on (1) or off (0). */
void standin_virtual_clock(int wanted);

#ifdef __cplusplus
}
#endif
