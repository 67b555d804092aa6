#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "file_io.h"
#include "panel_session.h"
#include "panel_view.h"
#include "raw_copydata_client.h"
#include "simcopydata.h"
#include "start_names.h"

namespace {

// A request as a Windows client sends it.
LRESULT requestBytesTo(HWND panel, ULONG_PTR command, void* data, DWORD size) {
  COPYDATASTRUCT request{command, size, data};
  return SendMessageA(panel, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request));
}

LRESULT requestBytes(ULONG_PTR command, void* data, DWORD size) {
  HWND panel = FindWindowA(SIM_WINDOW_CLASS, nullptr);
  return panel ? requestBytesTo(panel, command, data, size) : -1;
}

tSIM_COPYDATA recordOf(const char* name, int16_t value, int32_t mode) {
  tSIM_COPYDATA record;
  std::memset(&record, 0, sizeof(record));
  std::strncpy(record.name, name, sizeof(record.name) - 1);
  record.value = value;
  record.mode = mode;
  return record;
}

LRESULT request(ULONG_PTR command, const char* name, int16_t value = 0, int32_t mode = 0) {
  tSIM_COPYDATA record = recordOf(name, value, mode);
  return requestBytes(command, &record, sizeof(record));
}

// Where FLTK's chooser shows its OK button and its list of files, in its window.
const int sim_chooserOkX = 355, sim_chooserOkY = 357;
const int sim_chooserListX = 60, sim_chooserSecondRowY = 74;

// Clients of the panel, each in a thread of its own and a loop as a user's
// programs send, each on a name of its own: it sets the integer or bit and
// reads it back, a request each. Requests answered 0 are lost; values read
// back otherwise than set are wrong.
struct TClientTally {
  std::atomic<int> lost{0}, wrong{0};
};

struct TClientName {
  std::string name;
  bool bit;
};

void setAndReadBack(HWND panel, const TClientName& client, int16_t rounds, TClientTally& tally) {
  const char* name = client.name.c_str();
  for (int16_t value = 1; value <= rounds; ++value) {
    tSIM_COPYDATA set = recordOf(name, client.bit ? value % 2 : value, 0), get = recordOf(name, 0, 0);
    const LRESULT setAnswer = requestBytesTo(panel, client.bit ? SIM_CMD_SETBIT : SIM_CMD_SETINT, &set, sizeof(set));
    const LRESULT getAnswer = requestBytesTo(panel, client.bit ? SIM_CMD_GETBIT : SIM_CMD_GETINT, &get, sizeof(get));
    const LRESULT readBack = client.bit ? SIM_ANSWER_BASE + 1 + value % 2 : SIM_ANSWER_BASE + value;
    if (setAnswer == 0 || getAnswer == 0) {
      ++tally.lost;
    } else if (setAnswer != 1 || getAnswer != readBack) {
      ++tally.wrong;
    }
  }
}

void runClientsAtOnce(const std::vector<TClientName>& clients, int16_t rounds, TClientTally& tally) {
  HWND panel = FindWindowA(SIM_WINDOW_CLASS, nullptr);
  ASSERT_NE(panel, nullptr);
  std::vector<std::thread> threads;
  for (const TClientName& client : clients)
    threads.emplace_back([&, client] { setAndReadBack(panel, client, rounds, tally); });
  for (std::thread& thread : threads) thread.join();
}

// The first `count` names the machine holds, its integers before its bits.
std::vector<TClientName> machineNames(size_t count) {
  std::vector<TClientName> names;
  for (const std::string& name : sim_startIntegers()) names.push_back({name, false});
  for (const std::string& name : sim_startBits()) names.push_back({name, true});
  names.resize(std::min(count, names.size()));
  return names;
}

class TSimpanelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

  void start(const TInherited& inherited = {}) {
    ASSERT_TRUE(session.hasDisplay()) << "Xvfb did not start";
    ASSERT_TRUE(session.startPanel(-1, inherited)) << session.output() << session.errors();
    window = session.findWindow(sim_panelTitle);
    ASSERT_FALSE(window.empty());
  }

  // Closing the window as a user does ends the panel with exit code 0.
  void closeAndExpectCleanExit() {
    session.closeWindow(window);
    EXPECT_EQ(session.waitForExit(sim_hangBoundMs), 0) << session.errors();
    EXPECT_EQ(modeOf(session.socketPath()), 0u) << "the socket goes with the window";
  }

  std::string dumpNumber(size_t n) { return sim_clickDump(session, window, n); }

  // Waits for the chooser's OK to be on or off: its label "OK" is drawn
  // black while it is on, grey while it is off.
  bool waitForOk(const std::string& chooser, bool on) {
    return sim_waitUntil(
        [&] {
          const int darkest = session.darkestIn(chooser, sim_chooserOkX - 30, sim_chooserOkY - 8, 40, 17);
          return darkest >= 0 && (darkest < 64) == on;
        },
        sim_hangBoundMs);
  }

  TPanelSession session;
  std::string window;
};

}  // namespace

TEST_F(TSimpanelTest, StartsWithBannerAndListsServesAClientAndClosesCleanly) {
  EXPECT_EQ(session.output(), "Halden Virtual Machine 1.0 release:5 build:6\n" + sim_startListing());
  EXPECT_EQ(modeOf(session.socketPath()) & 07777, 0600u);
  EXPECT_TRUE(S_ISSOCK(modeOf(session.socketPath())));
  EXPECT_TRUE(session.screenshot(window, "simpanel.png"));

  EXPECT_EQ(request(SIM_CMD_SETINT, "_C_Time", -1), 1);
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0xFFFF);
  EXPECT_EQ(request(SIM_CMD_GETINT, "no_such"), 0);
  EXPECT_EQ(request(SIM_CMD_SETBIT, "R_C_Rain", 256), 1) << "byte 300 is 0: cleared";
  EXPECT_EQ(request(SIM_CMD_GETBIT, "R_C_Rain"), 0x10001);
  EXPECT_EQ(request(SIM_CMD_SETBIT, "R_C_Rain", 1), 1);
  EXPECT_EQ(request(SIM_CMD_GETBIT, "R_C_Rain"), 0x10002);
  EXPECT_EQ(request(SIM_CMD_SETMODE, "", 0, SIM_MODE_CYCLE_START), 0);
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10000) << "the cycle start applied row 1";
  EXPECT_EQ(request(SIM_CMD_GETBIT, "R_C_Rain"), 0x10001);
  EXPECT_EQ(request(SIM_CMD_SETMODE, "", 1, SIM_MODE_CYCLE_END), 0);
  for (ULONG_PTR command : {5, 6, 7, 8, 9}) EXPECT_EQ(request(command, "_C_Time", 1), 0) << command;
  EXPECT_GE(request(SIM_CMD_GETINT, "cal_Year") - SIM_ANSWER_BASE, 2025);
  EXPECT_TRUE(session.waitForOutput("sim_getInt 'cal_Year'\n"));
  EXPECT_NE(session.output().find("sim_setBit 'R_C_Rain'\nsim_getBit 'R_C_Rain'\n"), std::string::npos);

  closeAndExpectCleanExit();
  EXPECT_EQ(session.errors(), "");
}

// Clients at once: none has a request answered 0, and each reads back every
// value it set.
TEST_F(TSimpanelTest, ParallelClientsLoseNoRequest) {
  TClientTally tally;
  runClientsAtOnce(machineNames(8), 10000, tally);
  EXPECT_EQ(tally.lost, 0) << "requests answered 0";
  EXPECT_EQ(tally.wrong, 0) << "values not read back as set";
  closeAndExpectCleanExit();
}

TEST_F(TSimpanelTest, DumpButtonPrintsTheTablesAndEscapeDoesNotClose) {
  const std::string dump = dumpNumber(1);
  EXPECT_NE(dump.find(" Selected Cycle Table row=0\n Selected Period Table row=0\n"), std::string::npos);
  EXPECT_EQ(countOf(dump, "_01=0\n"), 32u) << dump;
  EXPECT_EQ(countOf(dump, "\t"), 32u);

  session.pressKey(window, "Escape");
  EXPECT_EQ(request(SIM_CMD_GETINT, "_Period_Number"), 0x10000) << "still there after Escape";
  EXPECT_FALSE(session.findWindow(sim_panelTitle, 1000).empty());
  closeAndExpectCleanExit();
}

TEST_F(TSimpanelTest, OpenTableLoadsThePickedFileWhileRequestsAreServed) {
  session.dir().Write("tables.ini", testkit::ReadFile(SIM_FIXTURES_DIR "/tables.ini"));
  session.click(window, sim_openTableX, sim_openTableY);
  const std::string chooser = session.findWindow("Open");
  ASSERT_FALSE(chooser.empty());
  EXPECT_TRUE(session.screenshot(chooser, "simpanel-chooser.png"));
  EXPECT_EQ(request(SIM_CMD_SETINT, "_Period_Number", 3), 1) << "served while the chooser is open";

  session.typeInto(chooser, "tables.ini");
  session.pressKey(chooser, "Return");
  ASSERT_TRUE(session.windowGone("Open"));
  const std::string dump = dumpNumber(1);
  EXPECT_NE(dump.find("\tR_C_Rain_03=1\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\tR_C_Freez_03=-1\n"), std::string::npos);
  EXPECT_NE(dump.find("\t_C_Time_10=4464\n"), std::string::npos);
  EXPECT_EQ(countOf(dump, "\t"), 320u);

  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10000) << "loading alone changes no value";
  EXPECT_EQ(request(SIM_CMD_SETMODE, "", 0, SIM_MODE_CYCLE_START), 0);
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10000 + 45);
  EXPECT_EQ(request(SIM_CMD_GETBIT, "R_C_Rain"), 0x10002);
  EXPECT_EQ(request(SIM_CMD_GETBIT, "R_C_Freez"), 0x10001);
  EXPECT_EQ(request(SIM_CMD_GETBIT, "R_P_Thursday_E"), 0x10002);
  closeAndExpectCleanExit();
}

TEST_F(TSimpanelTest, CancelledChooserKeepsTheTables) {
  session.dir().Write("tables.ini", testkit::ReadFile(SIM_FIXTURES_DIR "/tables.ini"));
  session.click(window, sim_openTableX, sim_openTableY);
  std::string chooser = session.findWindow("Open");
  ASSERT_FALSE(chooser.empty());
  session.typeInto(chooser, "tables.ini");
  session.pressKey(chooser, "Return");
  ASSERT_TRUE(session.windowGone("Open"));
  const std::string loaded = dumpNumber(1);
  ASSERT_NE(loaded.find("\t_C_Time_03=45\n"), std::string::npos) << loaded;

  session.click(window, sim_openTableX, sim_openTableY);
  chooser = session.findWindow("Open");
  ASSERT_FALSE(chooser.empty());
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10000) << "served while the chooser is open";
  session.pressKey(chooser, "Escape");
  ASSERT_TRUE(session.windowGone("Open"));
  EXPECT_EQ(dumpNumber(2), loaded);
  EXPECT_EQ(request(SIM_CMD_SETINT, "_Period_Number", 3), 1);
  EXPECT_EQ(request(SIM_CMD_SETMODE, "", 0, SIM_MODE_CYCLE_START), 0);
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10000 + 45) << "the loaded tables still apply";
  closeAndExpectCleanExit();
}

TEST_F(TSimpanelTest, FileThatDoesNotExistIsNotTaken) {
  const std::string before = dumpNumber(1);
  session.click(window, sim_openTableX, sim_openTableY);
  std::string chooser = session.findWindow("Open");
  ASSERT_FALSE(chooser.empty());
  session.typeInto(chooser, "missing.ini");
  session.pressKey(chooser, "Return");
  const std::string alert = session.findWindow("");  // FLTK's alert has no title
  ASSERT_FALSE(alert.empty());
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10000) << "served while the alert is open";
  session.pressKey(alert, "Return");
  chooser = session.findWindow("Open");
  ASSERT_FALSE(chooser.empty()) << "the chooser comes back";
  session.pressKey(chooser, "Escape");
  ASSERT_TRUE(session.windowGone("Open"));
  EXPECT_EQ(dumpNumber(2), before);
  closeAndExpectCleanExit();
}

// Typed key by key, a path opens its file as in Windows' dialog: absolute,
// or relative to the folder the chooser shows (at first the panel's own; a
// folder typed moves into it). Each text is followed by Enter or by a click
// on OK, which is on exactly while the text names a file or a folder.
TEST_F(TSimpanelTest, PathTypedIntoTheChooserOpensThatFile) {
  for (const char* folder : {"typed", "typed/a", "typed/a/b"})
    ASSERT_EQ(mkdir(session.dir().File(folder).c_str(), 0700), 0);
  const std::string absolute = session.dir().File("typed/a/b/absolute.ini");
  struct TTyped {
    std::string table;               // the file that opens, in the panel's folder
    std::vector<std::string> texts;  // each followed by Enter or OK
    bool ok;
  };
  const TTyped cases[] = {
      {"typed/a/b/absolute.ini", {absolute}, false},
      {"typed/a/b/relative.ini", {"typed/a/b/relative.ini"}, false},
      {"typed/a/b/relative.ini", {"./typed/a/b/../b/relative.ini"}, false},
      {"typed/a/b/relative.ini", {"typed/a", "b/relative.ini"}, false},
      {"twelve.ini", {"twelve.ini"}, true},
      {"typed/a/b/absolute.ini", {absolute}, true},
      {"typed/a/b/relative.ini", {"typed/a", "b/relative.ini"}, true},
  };
  size_t dumps = 0;
  for (const TTyped& typed : cases) {
    const std::string time = std::to_string(20 + ++dumps);
    session.dir().Write(typed.table, "[sim_Halden_circuit_tables]\n_C_Time_01=" + time + "\n");
    session.click(window, sim_openTableX, sim_openTableY);
    const std::string chooser = session.findWindow("Open");
    ASSERT_FALSE(chooser.empty());
    for (const std::string& text : typed.texts) {
      session.typeInto(chooser, text);
      if (!typed.ok) {
        session.pressKey(chooser, "Return");
        continue;
      }
      // A key that makes the text name nothing turns OK off; taking it back turns OK on again.
      ASSERT_TRUE(waitForOk(chooser, true)) << text;
      session.typeInto(chooser, "x");
      ASSERT_TRUE(waitForOk(chooser, false)) << text << "x";
      session.pressKey(chooser, "BackSpace");
      ASSERT_TRUE(waitForOk(chooser, true)) << text;
      session.click(chooser, sim_chooserOkX, sim_chooserOkY);
    }
    ASSERT_TRUE(session.windowGone("Open")) << typed.texts.back() << (typed.ok ? " and OK" : " and Enter");
    const std::string dump = dumpNumber(dumps);
    EXPECT_NE(dump.find("\t_C_Time_01=" + time + "\n"), std::string::npos) << typed.texts.back() << ": " << dump;
  }
  closeAndExpectCleanExit();
}

// The chooser's own list still picks a file, and OK opens it.
TEST_F(TSimpanelTest, FilePickedInTheListOpensWithOk) {
  ASSERT_EQ(mkdir(session.dir().File("picked").c_str(), 0700), 0);
  session.dir().Write("picked/only.ini", "[sim_Halden_circuit_tables]\n_C_Time_01=31\n");
  session.click(window, sim_openTableX, sim_openTableY);
  const std::string chooser = session.findWindow("Open");
  ASSERT_FALSE(chooser.empty());
  session.typeInto(chooser, "picked");
  session.pressKey(chooser, "Return");
  session.click(chooser, sim_chooserListX, sim_chooserSecondRowY);  // below "../"
  ASSERT_TRUE(waitForOk(chooser, true));
  session.click(chooser, sim_chooserOkX, sim_chooserOkY);
  ASSERT_TRUE(session.windowGone("Open"));
  const std::string dump = dumpNumber(1);
  EXPECT_NE(dump.find("\t_C_Time_01=31\n"), std::string::npos) << dump;
  closeAndExpectCleanExit();
}

TEST_F(TSimpanelTest, RequestsOutsideTheFormatAreRefusedAndThePanelGoesOn) {
  tSIM_COPYDATA record;
  std::memset(&record, 'A', sizeof(record));  // a name without its zero byte
  record.value = 1;
  EXPECT_EQ(requestBytes(SIM_CMD_SETBIT, &record, sizeof(record)), 0);
  std::memcpy(record.name, "R_C_Rain", 9);
  EXPECT_EQ(requestBytes(SIM_CMD_SETBIT, &record, sizeof(record) - 1), 0) << "one byte short";
  EXPECT_EQ(requestBytes(SIM_CMD_SETBIT, &record, sizeof(record)), 1);

  {
    TRawClient hangsUp(session.socketPath());
    hangsUp.send(TRawClient::request(SIM_CMD_GETINT, sizeof(tSIM_COPYDATA)));
  }
  // A command above 32 bits exists only where ULONG_PTR is wider than that.
  if (sizeof(ULONG_PTR) > sizeof(uint32_t)) {
    HWND panel = FindWindowA(SIM_WINDOW_CLASS, nullptr);
    const ULONG_PTR above32Bits = ULONG_PTR(UINT32_MAX) + 1;
    COPYDATASTRUCT wide{above32Bits | SIM_CMD_SETBIT, sizeof(record), &record};
    EXPECT_EQ(SendMessageA(panel, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&wide)), 0) << "not sent as command 1";
  }
  EXPECT_EQ(request(SIM_CMD_GETBIT, "R_C_Rain"), 0x10002) << "the panel goes on";
  closeAndExpectCleanExit();
}

// Windows hands the window the whole record, and the panel reads its first
// 308 bytes; a record above the layer's bound for memory is refused with 0.
TEST_F(TSimpanelTest, RecordsOfAnySizeAreAnsweredFromTheirFirstBytes) {
  struct TCase {
    uint32_t size;
    ULONG_PTR command;
    int16_t value;
    LRESULT answer;
  };
  const TCase cases[] = {
      {5000, SIM_CMD_SETINT, 9, 1},
      {100000, SIM_CMD_GETINT, 0, 0x10009},
      {W32_COPYDATA_MAX_DATA, SIM_CMD_GETINT, 0, 0x10009},
      {W32_COPYDATA_MAX_DATA + 1, SIM_CMD_SETINT, 11, 0},
  };
  for (const TCase& c : cases) {
    std::vector<unsigned char> block(c.size, 0x5A);
    tSIM_COPYDATA record;
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.name, "_C_Time");
    record.value = c.value;
    std::memcpy(block.data(), &record, sizeof(record));
    EXPECT_EQ(requestBytes(c.command, block.data(), c.size), c.answer) << c.size << " bytes";
  }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

  // A client of its own that sends one all the same gets 0 on a connection that goes on.
  TRawClient raw(session.socketPath());
  std::vector<unsigned char> bytes = TRawClient::request(SIM_CMD_SETINT, W32_COPYDATA_MAX_DATA + 1);
  const std::vector<unsigned char> next = TRawClient::request(SIM_CMD_GETINT, sizeof(tSIM_COPYDATA));
  bytes.insert(bytes.end(), next.begin(), next.end());
  raw.send(bytes);
  EXPECT_EQ(raw.answer(), 0);
  EXPECT_EQ(raw.answer(), 0) << "a name without its zero byte";
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10009) << "the refused records set nothing";
  closeAndExpectCleanExit();
}

TEST_F(TSimpanelTest, SecondPanelIsTurnedAwayWhileTheFirstServes) {
  const pid_t second = session.startSecondPanel("second");
  EXPECT_EQ(session.waitForExit(second, sim_hangBoundMs), 0);
  EXPECT_NE(session.dir().Read("second.err").find("Error!: Window Creation Failed!"), std::string::npos);
  EXPECT_TRUE(S_ISSOCK(modeOf(session.socketPath())));
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10000);
  closeAndExpectCleanExit();
}

TEST(TSimpanelStart, StaleSocketDoesNotKeepThePanelFromStarting) {
  TPanelSession session;
  ASSERT_TRUE(session.hasDisplay());
  ASSERT_TRUE(session.startPanel());
  session.killPanel();
  ASSERT_TRUE(S_ISSOCK(modeOf(session.socketPath()))) << "what a panel that was killed leaves behind";

  ASSERT_TRUE(session.startPanel()) << session.errors();
  EXPECT_EQ(request(SIM_CMD_GETINT, "_Period_Number"), 0x10000);
}

// Started by a launcher that leaves every descriptor below FD_SETSIZE taken,
// the panel gets a connection to the display that FLTK cannot watch.
TEST(TSimpanelStart, WithoutAUsableDisplayItReportsAndEndsWithZero) {
  struct TCase {
    const char* how;
    bool withDisplay;
    TInherited inherited;
    const char* reason;
  };
  const TCase cases[] = {
      {"no display", false, {}, "Tolvane simulator: cannot open the display\n"},
      {"descriptors up to 1100 taken", true, {1100, 4096}, "Tolvane simulator: cannot watch the display"},
  };
  for (const TCase& c : cases) {
    TPanelSession session(c.withDisplay);
    EXPECT_FALSE(session.startPanel(-1, c.inherited)) << c.how;
    EXPECT_EQ(session.waitForExit(sim_hangBoundMs), 0) << c.how;
    EXPECT_EQ(session.output(), "Halden Virtual Machine 1.0 release:5 build:6\n") << c.how;
    EXPECT_NE(session.errors().find(c.reason), std::string::npos) << c.how << ": " << session.errors();
    EXPECT_NE(session.errors().find("Error!: Window Creation Failed!\n"), std::string::npos) << c.how;
    EXPECT_EQ(modeOf(session.socketPath()), 0u) << c.how << ": no socket is left behind";
  }
}

// The panel as a launcher starts it, each case saying what it inherits.
class TSimpanelInheritedTest : public TSimpanelTest {
 protected:
  void SetUp() override {}
};

// A launcher that leaks descriptors: every one up to 999 is taken and the
// limit is above 1024, so the panel's connections get numbers past what
// select() takes.
TEST_F(TSimpanelInheritedTest, ConnectionsNumberedPast1023AreServed) {
  ASSERT_NO_FATAL_FAILURE(start({999, 4096}));
  const size_t clients = 40;
  // Connections held open at once take the numbers from 1024 on.
  tSIM_COPYDATA record = recordOf("_C_Time", 0, 0);
  std::vector<unsigned char> get = TRawClient::request(SIM_CMD_GETINT, sizeof(record));
  std::memcpy(get.data() + W32_COPYDATA_HEADER_SIZE, &record, sizeof(record));
  std::vector<std::unique_ptr<TRawClient>> held;
  for (size_t i = 0; i < clients; ++i) {
    held.push_back(std::make_unique<TRawClient>(session.socketPath()));
    ASSERT_TRUE(held.back()->connected()) << i;
    held.back()->send(get);
    ASSERT_EQ(held.back()->answer(), SIM_ANSWER_BASE)
        << "connection " << i << "; the panel's errors: " << session.errors();
  }
  TClientTally tally;
  runClientsAtOnce(machineNames(clients), 250, tally);
  EXPECT_EQ(tally.lost, 0) << "requests answered 0";
  EXPECT_EQ(tally.wrong, 0) << "values not read back as set";
  held.clear();
  closeAndExpectCleanExit();
}

// No descriptor is free once the clients that connect and never write hold
// them all (a limit of 64): a working client takes the place of one of them
// and is served.
TEST_F(TSimpanelInheritedTest, IdleConnectionsAtTheDescriptorLimitLockOutNoClient) {
  ASSERT_NO_FATAL_FAILURE(start({2, 64}));
  std::vector<std::unique_ptr<TRawClient>> idle;
  for (int i = 0; i < 60; ++i) {
    idle.push_back(std::make_unique<TRawClient>(session.socketPath()));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  TClientTally tally;
  runClientsAtOnce(machineNames(8), 500, tally);
  EXPECT_EQ(tally.lost, 0) << "requests answered 0";
  EXPECT_EQ(tally.wrong, 0) << "values not read back as set";
  idle.clear();
  closeAndExpectCleanExit();
}

TEST(TSimpanelDisplay, PanelThatLosesItsDisplayEndsWithAMessageAndNoSocket) {
  struct TCase {
    const char* how;
    std::function<void(TPanelSession&, const std::string& window)> end;
  };
  const TCase cases[] = {
      {"its connection killed (xkill)",
       [](TPanelSession& session, const std::string& window) {
         session.runTool({"xkill", "-id", window});
       }},
      {"its X server ended", [](TPanelSession& session, const std::string&) { session.endDisplay(); }},
  };
  for (const TCase& c : cases) {
    TPanelSession session;
    ASSERT_TRUE(session.hasDisplay()) << "Xvfb did not start";
    ASSERT_TRUE(session.startPanel()) << session.errors();
    const std::string window = session.findWindow(sim_panelTitle);
    ASSERT_FALSE(window.empty()) << c.how;
    c.end(session, window);
    const std::optional<int> code = session.waitForExit(sim_hangBoundMs);
    ASSERT_TRUE(code) << c.how << ": the panel goes on";
    EXPECT_NE(*code, 0) << c.how << ": a failure";
    EXPECT_LT(*code, 128) << c.how << ": ended by a signal";
    EXPECT_NE(session.errors().find("simpanel: lost the connection to the display"), std::string::npos)
        << c.how << ": " << session.errors();
    EXPECT_EQ(modeOf(session.socketPath()), 0u) << c.how << ": the socket goes with the panel";
  }
}

// As `simpanel | head -3`: the reader of the console goes away.
TEST(TSimpanelConsole, ClosedConsoleDoesNotEndThePanel) {
  TPanelSession session;
  ASSERT_TRUE(session.hasDisplay()) << "Xvfb did not start";
  int console[2];
  ASSERT_EQ(pipe(console), 0);
  const bool started = session.startPanel(console[1]);
  close(console[1]);
  ASSERT_TRUE(started) << session.errors();
  char banner[64] = "";
  pollfd entry{console[0], POLLIN, 0};
  ASSERT_GT(poll(&entry, 1, sim_hangBoundMs), 0);
  ASSERT_GT(read(console[0], banner, sizeof(banner) - 1), 0);
  EXPECT_EQ(std::string(banner).rfind("Halden Virtual Machine", 0), 0u) << banner;
  close(console[0]);

  // Each request prints a line on the console, which nobody reads now.
  EXPECT_EQ(request(SIM_CMD_SETINT, "_C_Time", 7), 1);
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10007);
  EXPECT_EQ(request(SIM_CMD_SETMODE, "", 0, SIM_MODE_CYCLE_START), 0);
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10000) << "still serving";
  session.closeWindow(session.findWindow(sim_panelTitle));
  EXPECT_EQ(session.waitForExit(sim_hangBoundMs), 0) << session.errors();
  EXPECT_EQ(modeOf(session.socketPath()), 0u);
}

// An answer of 0 means that nothing was done: a client waits for a panel
// that is held up for as long as the panel lives, as on Windows.
TEST(TSimpanelHeldUp, ClientWaitsForAStoppedPanelAndGetsZeroOnlyWhenItEnds) {
  using namespace std::chrono_literals;
  TPanelSession session;
  ASSERT_TRUE(session.hasDisplay()) << "Xvfb did not start";
  ASSERT_TRUE(session.startPanel()) << session.errors();
  session.signalProgram(SIGSTOP);
  auto answer = std::async(std::launch::async, [] { return request(SIM_CMD_SETINT, "_C_Time", 5); });
  const auto panelState = [&session] {
    const std::optional<int> code = session.waitForExit(0);
    return (code ? "the panel ended with status " + std::to_string(*code) : std::string("the panel runs")) +
           ", its errors: " + session.errors() + ", the display's log: " + session.dir().Read("xvfb.txt");
  };
  EXPECT_EQ(answer.wait_for(32s), std::future_status::timeout)
      << "no answer from a stopped panel, not even 0; " << panelState();
  session.signalProgram(SIGCONT);
  ASSERT_EQ(answer.wait_for(std::chrono::milliseconds(sim_hangBoundMs)), std::future_status::ready);
  EXPECT_EQ(answer.get(), 1);
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), 0x10005);

  session.signalProgram(SIGSTOP);
  auto lost = std::async(std::launch::async, [] { return request(SIM_CMD_SETINT, "_C_Time", 6); });
  EXPECT_EQ(lost.wait_for(500ms), std::future_status::timeout);
  session.killPanel();
  ASSERT_EQ(lost.wait_for(std::chrono::milliseconds(sim_hangBoundMs)), std::future_status::ready)
      << "the wait ends with the panel";
  EXPECT_EQ(lost.get(), 0);
}
