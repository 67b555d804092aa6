// The stand-in's virtual clock on Windows (QDXSIM_CLOCK=virtual): the
// program's GetTickCount and Sleep, this test program's here, move by its
// sleeps alone, and the controllers report by that clock, whatever the
// wall clock does meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include "hid_backend_fixture.h"

namespace {

using VirtualClock = THidBackendTest;

TEST_F(VirtualClock, MovesBySleepsAloneAndNeverGoesBack) {
  ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_CLOCK", "virtual"}}, false));
  // GetTickCount64 is none of the program's clock imports: it keeps the wall clock.
  const ULONGLONG wall = GetTickCount64();
  const DWORD t0 = GetTickCount();
  Sleep(100000);
  const DWORD t1 = GetTickCount();
  EXPECT_EQ(t1 - t0, 100000u);
  EXPECT_LT(GetTickCount64() - wall, 60000u) << "the sleep took no time";
  ASSERT_NO_FATAL_FAILURE(Start({}, false));
  EXPECT_GE(static_cast<LONG>(GetTickCount() - t1), 0);
}

// Information reports every 10 ms: each sleep of 10 ms lets exactly one fall
// due, and a wait on the wall clock, which a loaded machine stretches at
// will, lets none.
TEST_F(VirtualClock, ReportsFallDueByTheProgramsSleeps) {
  ASSERT_NO_FATAL_FAILURE(Open({{"QDXSIM_CLOCK", "virtual"}, {"QDXSIM_REPORTING", "1"}, {"QDXSIM_REPORT_MS", "10"}}));
  unsigned char report[64] = {};
  Sleep(0);
  while (hid_read(dev, report, sizeof report) > 0) {
  }
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(WaitForSingleObject(never, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(hid_read(dev, report, sizeof report), 0) << "after a wait on the wall clock";
    Sleep(10);
    EXPECT_EQ(hid_read(dev, report, sizeof report), 64) << i;
    EXPECT_EQ(report[1], 23) << "an information report";
    EXPECT_EQ(hid_read(dev, report, sizeof report), 0) << i;
  }
  CloseHandle(never);
}

}  // namespace
