// The stand-in's clock on Linux: the process's monotonic clock, which the
// preloaded stand-in makes its virtual one when asked (virtual_clock_posix.c).
#include <chrono>

#include "sim_world.h"

uint64_t sim_now() {
  using TClock = std::chrono::steady_clock;
  static const TClock::time_point origin = TClock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - origin).count());
}
