// The millisecond clock under the diagnostic waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "standin_testkit.h"
#include "tolvane_clock.h"

namespace {

// Exits 0 when the clock counts milliseconds from the first reading of the
// process. On the stand-in's clock, which only sleeps move, the sleep is
// exactly 20 ms however long a loaded machine holds the process up.
void readTheClockFirst() {
  if (!standin_restart({{"QDXSIM_CLOCK", "virtual"}})) std::exit(2);
  const uint64_t first = ms_tick();
  ms_sleep(20);
  const uint64_t later = ms_tick();
  const bool fromFirstReading = first < 1000;
  const bool milliseconds = later - first == 20;
  if (fromFirstReading && milliseconds) std::exit(0);
  std::fprintf(stderr, "first reading %llu, 20 ms later %llu\n", static_cast<unsigned long long>(first),
               static_cast<unsigned long long>(later));
  std::exit(1);
}

TEST(Clock, CountsMillisecondsFromItsFirstReading) {
  // Other tests of this program read the clock first: the reading is taken
  // in a process of its own, started afresh rather than forked.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(readTheClockFirst(), testing::ExitedWithCode(0), "");
}

}  // namespace
