/* The stand-in's clock for the process it is preloaded into (Linux). While
 * it is switched on (QDXSIM_CLOCK=virtual), the monotonic clock that the
 * programs' waits and bounds read stands still but for their sleeps: a sleep
 * returns at once, its length added to the clock. The controller model reads
 * the same clock, so a bound meets the controller's timing exactly as the
 * program's own steps order it, however long a loaded machine holds the
 * process up. Switched off, the clock runs on from where the virtual one
 * stood: it never goes back.
 *
 * This file includes no header that declares the time functions: on a
 * 32-bit build with 64-bit times (_TIME_BITS=64) they would rename the
 * functions defined here. Both the 32-bit names (what the C++ runtime calls)
 * and the 64-bit ones (what the programs' own code calls) are defined there. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdint.h>

#define EXPORTED __attribute__((visibility("default")))

enum { MONOTONIC = 1 }; /* CLOCK_MONOTONIC */

struct time64 {
  int64_t sec;
  int64_t nsec;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
struct time32 {
  int32_t sec;
  int32_t nsec;
};
#define REAL_GETTIME "__clock_gettime64"
#define REAL_SLEEP "__nanosleep64"
#else
#define REAL_GETTIME "clock_gettime"
#define REAL_SLEEP "nanosleep"
#endif

typedef int (*gettime_function)(int, struct time64*);
typedef int (*sleep_function)(const struct time64*, struct time64*);

/* The state, changed only under a spin lock: the C++ runtime and the
 * programs read the clock from any thread. */
static volatile int busy;
static int on;
static int64_t virtual_ns; /* the clock while on */
static int64_t ahead_ns;   /* how far the clock runs ahead of the real one while off */

static void take(void) {
  while (__atomic_exchange_n(&busy, 1, __ATOMIC_ACQUIRE)) sched_yield();
}

static void give(void) { __atomic_store_n(&busy, 0, __ATOMIC_RELEASE); }

static gettime_function real_gettime(void) {
  static gettime_function function;
  if (!function) function = (gettime_function)dlsym(RTLD_NEXT, REAL_GETTIME);
  return function;
}

static sleep_function real_sleep(void) {
  static sleep_function function;
  if (!function) function = (sleep_function)dlsym(RTLD_NEXT, REAL_SLEEP);
  return function;
}

static int64_t real_monotonic_ns(void) {
  struct time64 now = {0, 0};
  real_gettime()(MONOTONIC, &now);
  return now.sec * 1000000000 + now.nsec;
}

int64_t standin_real_clock_ms(void) { return real_monotonic_ns() / 1000000; }

void standin_virtual_clock(int wanted) {
  const int64_t real = real_monotonic_ns();
  take();
  if (wanted && !on) virtual_ns = real + ahead_ns;
  if (!wanted && on && virtual_ns - real > ahead_ns) ahead_ns = virtual_ns - real;
  on = wanted;
  give();
}

static int get64(int clock, struct time64* out) {
  if (clock != MONOTONIC || !out) return real_gettime()(clock, out);
  const int64_t real = real_monotonic_ns();
  take();
  const int64_t ns = on ? virtual_ns : real + ahead_ns;
  give();
  out->sec = ns / 1000000000;
  out->nsec = ns % 1000000000;
  return 0;
}

/* 1 when the sleep was played on the virtual clock. It gives up no
 * processor time either: on a loaded machine a yield hands the processor to
 * another program for a whole time slice, and a run of many sleeps would
 * take longer the busier the machine. */
static int slept_virtually(const struct time64* length) {
  take();
  const int virtual = on;
  if (virtual && length && length->sec >= 0 && length->nsec >= 0) virtual_ns += length->sec * 1000000000 + length->nsec;
  give();
  return virtual;
}

static int sleep64(const struct time64* length, struct time64* left) {
  if (!slept_virtually(length)) return real_sleep()(length, left);
  if (left) left->sec = left->nsec = 0;
  return 0;
}

#if UINTPTR_MAX == 0xFFFFFFFFu
EXPORTED int __clock_gettime64(int clock, struct time64* out) { return get64(clock, out); }
EXPORTED int __nanosleep64(const struct time64* length, struct time64* left) { return sleep64(length, left); }

EXPORTED int clock_gettime(int clock, struct time32* out) {
  struct time64 wide = {0, 0};
  const int result = get64(clock, &wide);
  if (result == 0 && out) {
    out->sec = (int32_t)wide.sec;
    out->nsec = (int32_t)wide.nsec;
  }
  return result;
}

EXPORTED int nanosleep(const struct time32* length, struct time32* left) {
  if (!length) return sleep64(0, 0);
  const struct time64 wide = {length->sec, length->nsec};
  struct time64 rest = {0, 0};
  const int result = sleep64(&wide, left ? &rest : 0);
  if (left) {
    left->sec = (int32_t)rest.sec;
    left->nsec = (int32_t)rest.nsec;
  }
  return result;
}
#else
EXPORTED int clock_gettime(int clock, struct time64* out) { return get64(clock, out); }
EXPORTED int nanosleep(const struct time64* length, struct time64* left) { return sleep64(length, left); }
#endif
