#pragma once
/* The stand-in's clock for the process it is preloaded into (Linux,
 * virtual_clock_posix.c): switched on, the monotonic clock moves only by the
 * process's sleeps. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Switches the virtual clock on (1) or off (0). */
void standin_virtual_clock(int wanted);

/* Milliseconds on the real monotonic clock, which the virtual one leaves
 * alone: for the bounds that must hold in real time whichever clock runs. */
int64_t standin_real_clock_ms(void);

#ifdef __cplusplus
}
#endif
