// The stand-in's clock on Windows. Real, it is the system's steady clock.
// Switched on, the virtual clock stands still but for the program's sleeps,
// which hid.dll plays (windows/clock_imports.cpp): a sleep's length is added
// at once. Switched off, the clock runs on from where the virtual one stood:
// it never goes back.
#include <chrono>
#include <mutex>

#include "sim_world.h"
#include "virtual_clock.h"

namespace {

// The program's thread sleeps while the server's thread reads the clock.
std::mutex guard;
bool on = false;
uint64_t virtual_ms = 0;  // the clock while on
uint64_t ahead_ms = 0;    // how far the clock runs ahead of the real one while off

uint64_t real_ms() {
  using TClock = std::chrono::steady_clock;
  static const TClock::time_point origin = TClock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - origin).count());
}

}  // namespace

uint64_t sim_now() {
  const uint64_t real = real_ms();
  std::lock_guard<std::mutex> lock(guard);
  return on ? virtual_ms : real + ahead_ms;
}

void standin_virtual_clock(int wanted) {
  const uint64_t real = real_ms();
  std::lock_guard<std::mutex> lock(guard);
  if (wanted && !on) virtual_ms = real + ahead_ms;
  if (!wanted && on && virtual_ms > real + ahead_ms) ahead_ms = virtual_ms - real;
  on = wanted != 0;
}

int standin_virtual_clock_on(void) {
  std::lock_guard<std::mutex> lock(guard);
  return on ? 1 : 0;
}

void standin_virtual_clock_pass(unsigned ms) {
  std::lock_guard<std::mutex> lock(guard);
  if (on) virtual_ms += ms;
}
