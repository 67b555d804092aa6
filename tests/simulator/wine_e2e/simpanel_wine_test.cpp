// simpanel.exe of the Windows build, end to end under wine: its console, a
// Windows client sending WM_COPYDATA from another process, its buttons and
// wine's file dialog, clicked and typed into with xdotool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_io.h"
#include "panel_view.h"
#include "simcopydata.h"
#include "start_names.h"
#include "test_support.h"
#include "wine_panel_session.h"

namespace {

// The panel's first console line; the test expects it before the start listing, and the raw output
// must begin with it ending in "\r\n".
const char* const banner = "Halden Virtual Machine 1.0 release:5 build:6\n";

// One step of the client and the line it answers with.
struct TStep {
  // The client's argument words for this step; expectAnswers joins the steps of a list in order
  // into one client command line.
  std::vector<std::string> step;
  // The line the client prints for this step, compared in step order.
  std::string answer;
  // Printed beside a wrong answer to tell which step it was.
  const char* why;
};

// Builds the five words of one request, "send", command, name, value and mode;
// send(SIM_CMD_GETINT, "_C_Time") gives {"send", "<command>", "_C_Time", "0", "0"}.
std::vector<std::string> send(uint64_t command, const std::string& name, int value = 0, int mode = 0) {
  return {"send", std::to_string(command), name, std::to_string(value), std::to_string(mode)};
}

// Answers that carry a read value arrive offset by SIM_ANSWER_BASE, so a value of 7 is expected as
// the text of SIM_ANSWER_BASE + 7, while "0" and "1" are plain results.
std::string answerOf(int value) { return std::to_string(SIM_ANSWER_BASE + value); }

class TWinePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A tree whose wine cannot run here skips the test; any other problem fails at startPanel,
    // which returns false while a problem is set.
    if (!session.notRun().empty()) GTEST_SKIP() << session.notRun();
    ASSERT_TRUE(session.hasDisplay()) << "Xvfb did not start";
    ASSERT_TRUE(session.startPanel()) << session.problem() << session.output() << session.errors();
    // The panel's X window id, the target of every click, screenshot and dump below.
    window = session.findWindow(sim_panelTitle);
    ASSERT_FALSE(window.empty());
  }

  // Runs the steps with one client and checks each answer.
  void expectAnswers(const std::vector<TStep>& steps) {
    // All steps go to a single client process, so they reach the same panel in the listed order.
    std::vector<std::string> argv;
    for (const TStep& s : steps) argv.insert(argv.end(), s.step.begin(), s.step.end());
    const std::vector<std::string> answers = session.client(argv);
    // The counts must match before answers are paired by index, or a missing line would shift
    // every later comparison.
    ASSERT_EQ(answers.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(answers[i], steps[i].answer) << steps[i].why;
  }

  std::string request(uint64_t command, const std::string& name, int value = 0, int mode = 0) {
    const std::vector<std::string> answer = session.client(send(command, name, value, mode));
    // A client that printed nothing gives "no answer", which no expected answer equals.
    return answer.empty() ? "no answer" : answer[0];
  }

  // Closing the window ends the panel with exit code 0.
  void closeAndExpectCleanExit() {
    EXPECT_TRUE(session.closePanel());
    // waitForExit gives nothing when the panel has not ended within the bound, and that also fails
    // this comparison with 0.
    EXPECT_EQ(session.waitForExit(sim_hangBoundMs), 0) << session.errors();
  }

  // The visible X windows without a name: the root, and wine's message boxes.
  std::set<std::string> untitledWindows() const {
    // The pattern "^$" matches only windows whose name is empty; xdotool prints one id a line.
    std::istringstream ids(session.runTool({"xdotool", "search", "--onlyvisible", "--name", "^$"}));
    std::set<std::string> found;
    // A set, so a snapshot taken before an action compares with one taken after it.
    for (std::string id; std::getline(ids, id);) found.insert(id);
    return found;
  }

  std::string openDialog() {
    // The Open Table button's spot in the panel; the result is wine's "Open" dialog, or "" when
    // none comes up in time.
    session.click(window, sim_openTableX, sim_openTableY);
    return session.findWindow("Open");
  }

  TWinePanelSession session;
  std::string window;
};

}  // namespace

TEST_F(TWinePanelTest, StartsWithBannerAndListsAndAnswersAClientOfAnotherProcess) {
  // output() has each "\r\n" turned into "\n", so this compares text and the next line checks the
  // line ends.
  EXPECT_EQ(session.output(), banner + sim_startListing());
  // rfind from position 0 finds the text only at the very start, so a result of 0 means the raw
  // output begins with it.
  EXPECT_EQ(session.rawOutput().rfind("Halden Virtual Machine 1.0 release:5 build:6\r\n", 0), 0u)
      << "a Windows console's line ends";
  EXPECT_TRUE(session.screenshot(window, "simpanel-wine.png"));

  const std::string none = "0", done = "1";
  const std::string bitClear = answerOf(1), bitSet = answerOf(2);
  expectAnswers({
      {send(SIM_CMD_SETINT, "_C_Time", -1), done, "set"},
      {send(SIM_CMD_GETINT, "_C_Time"), answerOf(-1), "-1 reads 65535"},
      {send(SIM_CMD_GETINT, "no_such"), none, "a name the machine does not hold"},
      {send(SIM_CMD_SETBIT, "R_C_Rain", 256), done, "byte 300 is 0: cleared"},
      {send(SIM_CMD_GETBIT, "R_C_Rain"), bitClear, "cleared"},
      {send(SIM_CMD_SETBIT, "R_C_Rain", 1), done, "set"},
      {send(SIM_CMD_GETBIT, "R_C_Rain"), bitSet, "set"},
      {send(SIM_CMD_SETMODE, "", 0, SIM_MODE_CYCLE_START), none, "cycle start"},
      {send(SIM_CMD_GETINT, "_C_Time"), answerOf(0), "the cycle start applied row 1"},
      {send(SIM_CMD_GETBIT, "R_C_Rain"), bitClear, "the cycle start applied row 1"},
      {send(SIM_CMD_SETMODE, "", 1, SIM_MODE_CYCLE_END), none, "cycle end"},
      {send(5, "_C_Time", 1), none, "command 5"},
      {send(6, "_C_Time", 1), none, "command 6"},
      {send(SIM_CMD_READADC, "_C_Time", 1), none, "no analog inputs"},
      {send(SIM_CMD_SETPWM, "_C_Time", 1), none, "no PWM outputs"},
      {send(9, "_C_Time", 1), none, "command 9"},
      // Windows hands the panel a copy of cbData bytes, the whole record.
      {{"sized", std::to_string(SIM_CMD_SETBIT), "R_C_Rain", "1", "307"}, none, "one byte short of a record"},
      {{"sized", std::to_string(SIM_CMD_SETINT), "_P_Temp_E", "7", "5000"}, done, "a record of 5000 bytes"},
      {{"sized", std::to_string(SIM_CMD_GETINT), "_P_Temp_E", "0", "100000"}, answerOf(7), "of 100000 bytes"},
      {{"unended", std::to_string(SIM_CMD_SETBIT), "1"}, none, "a name without its zero byte"},
      {{"empty", std::to_string(SIM_CMD_GETINT)}, none, "no record at all"},
      {send(SIM_CMD_GETBIT, "R_C_Rain"), bitClear, "the refused requests set nothing"},
  });
  // A command above 32 bits exists only where ULONG_PTR is wider than that,
  // in the 64-bit tree: it must not be taken for the command in its low bits.
  const uint64_t above32Bits = uint64_t(UINT32_MAX) + 1;
  // WINEARCH unset counts as not "win64".
  const bool wide = std::string(getenv("WINEARCH") ? getenv("WINEARCH") : "") == "win64";
  // Where the command fits, the panel refuses it and answers "0"; otherwise the test expects the
  // client itself to print "too wide".
  EXPECT_EQ(request(above32Bits | SIM_CMD_SETBIT, "R_C_Rain", 1), wide ? none : "too wide");
  // The bit was left clear by the refused requests above, so a clear bit shows that no request
  // with SETBIT in its low bits took effect.
  EXPECT_EQ(request(SIM_CMD_GETBIT, "R_C_Rain"), bitClear) << "not set as command " << SIM_CMD_SETBIT;
  // The answer less SIM_ANSWER_BASE must be at least 2025.
  EXPECT_GE(std::stoi(request(SIM_CMD_GETINT, "cal_Year")) - SIM_ANSWER_BASE, 2025);
  // The panel logs each request on its console; the output file may lag the client's answer, hence
  // a wait rather than a plain read.
  EXPECT_TRUE(session.waitForOutput("sim_getInt 'cal_Year'\n"));
  EXPECT_NE(session.output().find("sim_setBit 'R_C_Rain'\nsim_getBit 'R_C_Rain'\n"), std::string::npos);
  closeAndExpectCleanExit();
}

TEST_F(TWinePanelTest, DumpButtonPrintsTheTables) {
  // Later dumps in one session pass 2, as below, so the number counts the dumps taken so far.
  const std::string dump = sim_clickDump(session, window, 1);
  EXPECT_NE(dump.find(" Selected Cycle Table row=0\n Selected Period Table row=0\n"), std::string::npos) << dump;
  // A fresh panel lists 32 values, each at 0 in row 1; the loaded tables below give 320 tab-led
  // lines.
  EXPECT_EQ(countOf(dump, "_01=0\n"), 32u) << dump;
  EXPECT_EQ(countOf(dump, "\t"), 32u);
  closeAndExpectCleanExit();
}

TEST_F(TWinePanelTest, OpenTableLoadsTheFilePickedInTheDialogWhileRequestsAreServed) {
  // The session's folder is the panel's working folder, so the dialog finds the file by its bare
  // name.
  session.dir().Write("tables.ini", testkit::ReadFile(SIM_FIXTURES_DIR "/tables.ini"));
  const std::string dialog = openDialog();
  ASSERT_FALSE(dialog.empty());
  // The dialog is modal, yet client requests must still be answered; row 3 chosen here is applied
  // by the cycle start below.
  EXPECT_EQ(request(SIM_CMD_SETINT, "_Period_Number", 3), "1") << "served while the dialog is open";

  session.typeInto(dialog, "tables.ini");
  EXPECT_TRUE(session.screenshot(dialog, "simpanel-wine-dialog.png"));
  session.pressKey(dialog, "Return");
  // The dialog must have closed, and the file loaded, before the dump is clicked.
  ASSERT_TRUE(session.windowGone("Open"));
  const std::string dump = sim_clickDump(session, window, 1);
  EXPECT_NE(dump.find("\tR_C_Rain_03=1\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\tR_C_Freez_03=-1\n"), std::string::npos);
  EXPECT_NE(dump.find("\t_C_Time_10=4464\n"), std::string::npos);
  EXPECT_EQ(countOf(dump, "\t"), 320u);

  // The first answer shows that loading changes no live value; only the cycle start applies row 3
  // selected above.
  expectAnswers({
      {send(SIM_CMD_GETINT, "_C_Time"), answerOf(0), "loading alone changes no value"},
      {send(SIM_CMD_SETMODE, "", 0, SIM_MODE_CYCLE_START), "0", "cycle start"},
      {send(SIM_CMD_GETINT, "_C_Time"), answerOf(45), "row 3"},
      {send(SIM_CMD_GETBIT, "R_C_Rain"), answerOf(2), "row 3"},
      {send(SIM_CMD_GETBIT, "R_C_Freez"), answerOf(1), "-1 applies as false"},
      {send(SIM_CMD_GETBIT, "R_P_Thursday_E"), answerOf(2), "2 applies as true"},
  });
  closeAndExpectCleanExit();
}

TEST_F(TWinePanelTest, EscapeInTheDialogKeepsTheTables) {
  session.dir().Write("tables.ini", testkit::ReadFile(SIM_FIXTURES_DIR "/tables.ini"));
  // A first load through the dialog gives the reference dump that Escape must leave unchanged.
  std::string dialog = openDialog();
  ASSERT_FALSE(dialog.empty());
  session.typeInto(dialog, "tables.ini");
  session.pressKey(dialog, "Return");
  ASSERT_TRUE(session.windowGone("Open"));
  const std::string loaded = sim_clickDump(session, window, 1);
  ASSERT_NE(loaded.find("\t_C_Time_03=45\n"), std::string::npos) << loaded;

  dialog = openDialog();
  ASSERT_FALSE(dialog.empty());
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), answerOf(0)) << "served while the dialog is open";
  session.pressKey(dialog, "Escape");
  ASSERT_TRUE(session.windowGone("Open"));
  // Escape cancels, so the second dump must equal the one taken after loading.
  EXPECT_EQ(sim_clickDump(session, window, 2), loaded);
  expectAnswers({
      {send(SIM_CMD_SETINT, "_Period_Number", 3), "1", "row 3"},
      {send(SIM_CMD_SETMODE, "", 0, SIM_MODE_CYCLE_START), "0", "cycle start"},
      {send(SIM_CMD_GETINT, "_C_Time"), answerOf(45), "the loaded tables still apply"},
  });
  closeAndExpectCleanExit();
}

TEST_F(TWinePanelTest, DialogTakesNoFileThatIsNotThere) {
  const std::string before = sim_clickDump(session, window, 1);
  const std::string dialog = openDialog();
  ASSERT_FALSE(dialog.empty());
  // The "file does not exist" message box is a window without a name, so it shows up as one more
  // untitled window than this snapshot holds.
  const std::set<std::string> untitled = untitledWindows();
  session.typeInto(dialog, "missing.ini");
  session.pressKey(dialog, "Return");
  ASSERT_TRUE(sim_waitUntil([&] { return untitledWindows().size() > untitled.size(); }, sim_hangBoundMs))
      << "the dialog says the file does not exist";
  EXPECT_EQ(request(SIM_CMD_GETINT, "_C_Time"), answerOf(0)) << "served while the message is shown";
  // Return closes the message box; the set then shrinks back to the snapshot while the dialog
  // stays open.
  session.pressKey(dialog, "Return");
  ASSERT_TRUE(sim_waitUntil([&] { return untitledWindows() == untitled; }, sim_hangBoundMs));
  ASSERT_FALSE(session.findWindow("Open").empty()) << "the dialog stays";
  session.pressKey(dialog, "Escape");
  ASSERT_TRUE(session.windowGone("Open"));
  // Nothing was loaded, so the tables are as they were at start.
  EXPECT_EQ(sim_clickDump(session, window, 2), before);
  closeAndExpectCleanExit();
}
