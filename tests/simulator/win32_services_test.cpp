/*
 * Tests a POSIX-hosted set of Win32 services: profile integers read from ini text, SYSTEMTIME and
 * FILETIME conversion, console colours sent as ANSI escapes, file dialog filters, and window
 * classes and windows with or without an X display. Each test sets up its own files and
 * environment before calling the services. The tests that unset DISPLAY depend on that to take the
 * headless path. The display test runs its windows in a death-test child so that process exit
 * itself is observed.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <win32/file_filter.h>
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "file_io.h"
#include "stdout_capture.h"
#include "temp_dir.h"
#include "test_support.h"
#include "x_session.h"

// The default stands for what is missing or empty; the awkward files of
// the circuit tables (awkward_tables.cpp) show the rest of the format.
TEST(TProfileReader, ReadsIntegersOfOneSectionAndKeyOrTheDefault) {
  testkit::TTempDir dir;
  const std::string file = dir.File("t.ini");
  testkit::WriteFile(file,
                     "[Other]\nkey=5\n"
                     "[Tables]\nplain=12\nminus=-5\nplus=+7\nblanks=   42\ntail=12abc\nword=abc\nempty=\n"
                     "big=70000\nhuge=99999999999\nMixedCase=3\ntwice=1\ntwice=2\nbare\nbare=4\nquoted=\"\"\n"
                     "[tables]\nlater=8\n");
  struct TCase {
    const char* section;
    const char* key;
    const char* file;
    UINT expected;
  };
  const std::string missing = dir.File("missing.ini");
  // The default 77 differs from every value actually read. So "word" returning 0 shows that a
  // present but non-numeric value is parsed as 0 rather than treated as missing. "tail=12abc"
  // stops at the first non-digit, giving 12. "twice" keeps the first of two entries.
  const TCase cases[] = {
      {"Tables", "plain", file.c_str(), 12},
      {"Tables", "minus", file.c_str(), static_cast<UINT>(-5)},
      {"Tables", "plus", file.c_str(), 7},
      {"Tables", "blanks", file.c_str(), 42},
      {"Tables", "tail", file.c_str(), 12},
      {"Tables", "word", file.c_str(), 0},
      {"Tables", "empty", file.c_str(), 77},
      {"Tables", "big", file.c_str(), 70000},
      {"Tables", "bare", file.c_str(), 77},  // a key without a value hides a later one
      {"Tables", "quoted", file.c_str(), 77},
      {"Tables", "huge", file.c_str(), 1215752191u},  // 99999999999 modulo 2^32: its low 16 bits stay right
      {"TABLES", "mixedcase", file.c_str(), 3},
      {"Tables", "twice", file.c_str(), 1},
      {"Tables", "later", file.c_str(),
       77},  // the same section again is not read          {"Tables", "key", file.c_str(), 77},
      {"Nowhere", "plain", file.c_str(), 77},
      {"Tables", "plain", missing.c_str(), 77},
      {"Tables", "plain", dir.Path().c_str(), 77},
      {nullptr, "plain", file.c_str(), 77},
      {"Tables", nullptr, file.c_str(), 77},
      {"Tables", "plain", nullptr, 77},
  };
  // A null section, key or file name, a missing file, and a directory given as the file all fall
  // back to the default.
  for (const TCase& c : cases)
    EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, 77, c.file), c.expected)
        << (c.section ? c.section : "(null)") << "/" << (c.key ? c.key : "(null)");
}

// Ticks count 100-nanosecond intervals since the start of 1601, UTC. For 1970-01-01 that is
// 11644473600 seconds times 10^7, which gives 116444736000000000. SYSTEMTIME is brace-initialised
// in field order: year, month, weekday, day, hour, minute, second, millisecond.
TEST(TSystemTime, ConvertsBothWays) {
  struct TCase {
    SYSTEMTIME time;
    uint64_t ticks;
  };
  const TCase cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},  // a Monday
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2000, 2, 2, 29, 12, 0, 0, 500}, 125962992005000000ull},
      {{2026, 3, 0, 1, 14, 30, 15, 250}, 134168490152500000ull},
      {{30827, 12, 5, 31, 23, 59, 59, 999}, 0x7FFF35F4F06C58F0ull},
  };
  for (const TCase& c : cases) {
    FILETIME fileTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &fileTime)) << c.time.wYear;
    EXPECT_EQ((uint64_t(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime, c.ticks) << c.time.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
    // memcmp also compares wDayOfWeek, so each case must carry the weekday that
    // FileTimeToSystemTime computes. For example, 2026-03-01 is a Sunday (0).
    EXPECT_EQ(std::memcmp(&back, &c.time, sizeof(back)), 0) << c.time.wYear;
  }
}

TEST(TSystemTime, RefusesWhatIsNoTime) {
  // In order, these are a year before 1601, month 13, 29 February 2100 (a century year that is not
  // a leap year), 31 April, hour 24, second 60, day 0 and millisecond 1000.
  const SYSTEMTIME wrong[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2026, 13, 0, 1, 0, 0, 0, 0},   {2100, 2, 0, 29, 0, 0, 0, 0},
      {2026, 4, 0, 31, 0, 0, 0, 0},  {2026, 1, 0, 1, 24, 0, 0, 0},   {2026, 1, 0, 1, 0, 0, 60, 0},
      {2026, 1, 0, 0, 0, 0, 0, 0},   {2026, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& time : wrong) {
    FILETIME fileTime{};
    EXPECT_FALSE(SystemTimeToFileTime(&time, &fileTime)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
  }
  // FILETIME is {low, high}. Setting the top bit of the high word goes past the largest tick count
  // converted above.
  const FILETIME beyond{0, 0x80000000u};
  SYSTEMTIME time{};
  EXPECT_FALSE(FileTimeToSystemTime(&beyond, &time));
}

// Read between two readings of the system's clock, the time shown lies
// between them as UTC, however long the test was held up meanwhile.
TEST(TSystemTime, RealClockIsUtc) {
  timespec before{}, after{};
  SYSTEMTIME now{};
  clock_gettime(CLOCK_REALTIME, &before);
  GetSystemTime(&now);
  clock_gettime(CLOCK_REALTIME, &after);
  tm shown{};
  shown.tm_year = now.wYear - 1900;
  shown.tm_mon = now.wMonth - 1;
  shown.tm_mday = now.wDay;
  shown.tm_hour = now.wHour;
  shown.tm_min = now.wMinute;
  shown.tm_sec = now.wSecond;
  // timegm reads the fields as UTC and fills tm_wday, which the weekday check relies on. Whole
  // seconds suffice because the bounds are compared by their tv_sec only.
  const time_t at = timegm(&shown);
  EXPECT_GE(at, before.tv_sec);
  EXPECT_LE(at, after.tv_sec);
  EXPECT_EQ(now.wDayOfWeek, shown.tm_wday);
}

// Standard output on a pseudo terminal for as long as it lives.
class TTerminalStdout {
 public:
  // Flushing first sends pending buffered output to the old stdout. If openpty fails, saved_ stays
  // -1, ready() reports false and the destructor restores nothing.
  TTerminalStdout() {
    fflush(stdout);
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    saved_ = dup(STDOUT_FILENO);
    dup2(slave_, STDOUT_FILENO);
  }
  // The flush must come before dup2, or buffered text written during this object's life would
  // reach the restored stdout instead of the terminal.
  ~TTerminalStdout() {
    fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ready() const { return saved_ >= 0; }
  // This is a single read of at most 256 bytes from the master side. It expects the output to be
  // written already, because read waits while the terminal has nothing.
  std::string received() {
    fflush(stdout);
    char buffer[256];
    const ssize_t n = read(master_, buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
  }

 private:
  int master_ = -1, slave_ = -1, saved_ = -1;
};

// With stdout captured, the console calls fail and write nothing. On the pseudo terminal,
// attribute bits map to SGR codes. 14 is intensity, red and green, giving bright yellow 93 on
// black 40. FOREGROUND_BLUE with BACKGROUND_RED gives 34 and 41. Plain 7 resets with 0m.
TEST(TConsole, ColoursOnlyATerminal) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  {
    testkit::TStdoutCapture redirected;
    EXPECT_FALSE(GetConsoleScreenBufferInfo(out, &info));
    EXPECT_FALSE(SetConsoleTextAttribute(out, 14));
    EXPECT_EQ(redirected.Text(), "") << "a redirected output gets no escape sequences";
  }
  TTerminalStdout terminal;
  ASSERT_TRUE(terminal.ready());
  ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info));
  EXPECT_EQ(info.wAttributes, 7) << "grey on black";
  ASSERT_TRUE(SetConsoleTextAttribute(out, 14));
  EXPECT_EQ(terminal.received(), "\033[0;93;40m") << "yellow on black";
  ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info));
  EXPECT_EQ(info.wAttributes, 14);
  ASSERT_TRUE(SetConsoleTextAttribute(out, FOREGROUND_BLUE | BACKGROUND_RED));
  EXPECT_EQ(terminal.received(), "\033[0;34;41m");
  // The assignment also stores 7 in info so it matches the attribute just set.
  ASSERT_TRUE(SetConsoleTextAttribute(out, info.wAttributes = 7));
  EXPECT_EQ(terminal.received(), "\033[0m");
  EXPECT_EQ(GetStdHandle(12345), INVALID_HANDLE_VALUE);
}

// The input is pairs of description and pattern, each ending in NUL, with an extra NUL closing the
// list. Each pair becomes "description (pattern)" and pairs are joined by tabs. A description
// without a pattern gets empty parentheses, and null gives an empty string.
TEST(TFileDialog, FiltersShowTheirPatterns) {
  EXPECT_EQ(w32_fltkFileFilter("All\0*.*\0TableFiles (*.ini)\0*.ini\0\0"), "All (*.*)\tTableFiles (*.ini)");
  EXPECT_EQ(w32_fltkFileFilter("Text\0*.txt;*.md\0\0"), "Text (*.txt;*.md)");
  EXPECT_EQ(w32_fltkFileFilter("Odd\0"), "Odd ()");
  EXPECT_EQ(w32_fltkFileFilter(nullptr), "");
}

// Without DISPLAY the dialog call returns false just as a cancel does. An lStructSize other than
// sizeof(OPENFILENAMEA) and a null pointer are refused the same way.
TEST(TFileDialog, WithoutADisplayItFailsAsCancelled) {
  unsetenv("DISPLAY");
  char file[500] = "";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof(file);
  EXPECT_FALSE(GetOpenFileNameA(&dialog));
  dialog.lStructSize = 88;
  EXPECT_FALSE(GetOpenFileNameA(&dialog)) << "a record of another size is refused";
  EXPECT_FALSE(GetOpenFileNameA(nullptr));
}

namespace {
// This window procedure answers every message with 0.
LRESULT CALLBACK quietProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
}  // namespace

// A fresh XDG_RUNTIME_DIR makes any socket named after the class show up at
// runtime.File(className), which the lstat check looks for.
TEST(TWindows, WithoutADisplayNoWindowAndNoSocket) {
  testkit::TTempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  unsetenv("DISPLAY");
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = quietProc;
  windowClass.lpszClassName = "Tolvane layer test";
  EXPECT_NE(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSEXA wrongSize = windowClass;
  wrongSize.cbSize = 48;
  EXPECT_EQ(RegisterClassExA(&wrongSize), 0);

  EXPECT_EQ(CreateWindowExA(0, "Tolvane layer test", "t", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  struct stat status {};
  EXPECT_NE(lstat(runtime.File("Tolvane layer test").c_str(), &status), 0) << "no socket is left behind";
  EXPECT_EQ(CreateWindowExA(0, "Unknown class", "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "Button", "b", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr)
      << "a button needs a parent";
  EXPECT_EQ(FindWindowA("Tolvane layer test", nullptr), nullptr);
  // The address of a local struct is not a window handle, so SendMessageA returns 0 and sets
  // ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(&status), WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(DestroyWindow(nullptr));
}

// A program may end with its windows still there: their records go in any
// order, and a button's widget goes with its frame only once.
TEST(TWindowsOnADisplay, ProcessEndsCleanlyWithItsWindowsStillThere) {
  TXSession session;
  ASSERT_TRUE(session.hasDisplay()) << "Xvfb did not start";
  testkit::TTempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  setenv("DISPLAY", session.display().c_str(), 1);
  // The block runs in a child process, so the whole exit path is checked, including teardown of
  // the frame and its three child buttons with ids 1 to 3. The exit code is 2 if the frame was not
  // created, which keeps that failure apart from a crash at exit.
  EXPECT_EXIT(
      {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = quietProc;
        windowClass.lpszClassName = "Tolvane records test";
        RegisterClassExA(&windowClass);
        HWND window = CreateWindowExA(0, "Tolvane records test", "t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                      nullptr, nullptr, nullptr, nullptr);
        for (int id = 1; id <= 3 && window; ++id)
          CreateWindowExA(0, "Button", "b", WS_CHILD | WS_VISIBLE, 0, 30 * id, 80, 25, window,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        exit(window ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}
