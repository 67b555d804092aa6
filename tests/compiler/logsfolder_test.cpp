// The four dumps of a compile land in the logs folder beside the host program.
#include <filesystem>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "child_process.h"
#include "plccomp_fixture.h"

namespace fs = std::filesystem;

namespace {

// Copies the test host into folder and runs it from there.
testkit::TChildRun runHostIn(const std::string& folder) {
  // The host is copied beside the logs folder, since the dumps go to the logs folder next to the
  // running program. copy_file fails when the name exists, so each case uses a fresh folder.
  const fs::path host = fs::path(folder) / fs::path(PLCCOMP_DUMPHOST).filename();
  fs::copy_file(PLCCOMP_DUMPHOST, host);
  testkit::TChildRequest request;
  request.program = host.string();
  request.args = {PLCCOMP_LIBRARY};
  return testkit::RunChild(request);
}

// The file names the host's compile writes.
const char* const kDumps[] = {"withexec.csv", "icodetest.csv", "pcodetest.csv", "symtest.csv"};

// The rows shared by withexec.csv and pcodetest.csv, before their END_OF_PROGRAM rows differ.
const char* const kProgramRows =
    "label;OpID;Op;name1;name2;name3;literal"
    "\n\"\";1;\"SET_BIT\";0;0;0;0"
    "\n\"lbl_1_0\";50;\"IF_BIT_SET\";1;0;3;0"
    "\n\"\";3;\"COPY_BIT_TO_BIT\";0;1;0;0"
    "\n\"lbl_1_1\";61;\"END_IF\";0;0;0;0"
    "\n\"\";3;\"COPY_BIT_TO_BIT\";0;1;0;0"
    "\n\"\";1;\"SET_BIT\";0;0;0;0";

}  // namespace

// Line ends are checked on the raw bytes, and the contents are then compared through ReadText.
TEST(LogsFolder, ReceivesTheFourDumps) {
  testkit::TTempDir dir;
  fs::create_directory(dir.File("logs"));
  const testkit::TChildRun host = runHostIn(dir.Path());
  ASSERT_EQ(host.status, 0) << host.out << host.err;
  const auto path = [&](const char* dump) { return (fs::path(dir.File("logs")) / dump).string(); };
  // Text files: with CR LF line ends on Windows.
  for (const char* dump : kDumps) EXPECT_TRUE(testkit::HasPlatformLineEnds(testkit::ReadFile(path(dump)))) << dump;
  const auto text = [&](const char* dump) { return testkit::ReadText(path(dump)); };
  // Written before the trailer is filled in.
  EXPECT_EQ(text("withexec.csv"), std::string(kProgramRows) + "\n\"\";255;\"END_OF_PROGRAM\";0;0;0;0");
  const std::string pcode = text("pcodetest.csv");
  const std::string filledEnd = "\n\"\";255;\"END_OF_PROGRAM\";33;0;16739;";
  // The comparison stops after the trailer's third operand, so the literal after it is not
  // checked.
  EXPECT_EQ(pcode.substr(0, pcode.find(filledEnd) + filledEnd.size()), kProgramRows + filledEnd);
  // Both labels also appear as symbols, after the two bits.
  EXPECT_EQ(text("symtest.csv"),
            "name;addr;bit;accessed;fixed"
            "\n\"ram_bit_lamp\";0x00000000;0;4;FALSE"
            "\n\"ram_bit_door\";0x00000001;0;3;FALSE"
            "\n\"lbl_1_1\";0x00000003;0;2;FALSE"
            "\n\"lbl_1_0\";0x00000001;0;1;FALSE");
  const std::string icode = text("icodetest.csv");
  EXPECT_EQ(icode.substr(0, icode.find('\n')), "  1:set bit 'lamp'");
  EXPECT_TRUE(endsWith(icode, "\n255;\"END_OF_PROGRAM\";\"\";\"\";\"\";0"));
}

// Without a logs folder the compile still answers 0, and no folder is made for it.
TEST(LogsFolder, MissingFolderIsNotCreatedAndTheCompileSucceeds) {
  testkit::TTempDir dir;
  const testkit::TChildRun host = runHostIn(dir.Path());
  ASSERT_EQ(host.status, 0) << host.out << host.err;
  EXPECT_FALSE(fs::exists(dir.File("logs")));
  EXPECT_TRUE(endsWith(host.out, "\nStartCompile() gave 0\n"));
}

// A logs folder that is itself a link is the host's choice: the dumps go
// where it leads.
TEST(LogsFolder, ThatIsALinkIsFollowed) {
  // The link points at a sibling folder, and each dump must then appear there as a regular file.
  testkit::TTempDir dir;
  fs::create_directory(dir.File("elsewhere"));
  std::error_code error;
  fs::create_directory_symlink(dir.File("elsewhere"), dir.File("logs"), error);
  // Making links can need rights the system does not give, so such a system skips the case.
  if (error) GTEST_SKIP() << "this system cannot make a link: " << error.message();
  const testkit::TChildRun host = runHostIn(dir.Path());
  ASSERT_EQ(host.status, 0) << host.out << host.err;
  for (const char* dump : kDumps) EXPECT_TRUE(fs::is_regular_file(dir.File(std::string("elsewhere/") + dump))) << dump;
}

// Names planted in the logs folder in place of a dump: the compile neither
// waits on them nor writes through them, succeeds, and writes the other dumps.
struct TPlantedDump {
  // dump is which of the four file names the planted thing replaces.
  const char* what;
  const char* dump;
  // Puts the thing at `path`; false where this system cannot make one.
  bool (*plant)(const testkit::TTempDir& dir, const std::string& path);
};

class LogsFolderPlanted : public ::testing::TestWithParam<TPlantedDump> {};

// A timeout is checked first, because a wait on the planted name would show as that rather than as
// a status. symlink_status does not follow links, so the planted name must still not be a regular
// file. That means the dump did not replace it, and the other three dumps must be regular files as
// usual.
TEST_P(LogsFolderPlanted, LeavesTheCompileSuccessful) {
  testkit::TTempDir dir;
  fs::create_directory(dir.File("logs"));
  dir.Write("victim.txt", "kept");
  const std::string planted = (fs::path(dir.File("logs")) / GetParam().dump).string();
  if (!GetParam().plant(dir, planted)) GTEST_SKIP() << "this system cannot make a " << GetParam().what;
  const testkit::TChildRun host = runHostIn(dir.Path());
  ASSERT_FALSE(host.timedOut);
  ASSERT_EQ(host.status, 0) << host.out << host.err;
  EXPECT_TRUE(endsWith(host.out, "\nStartCompile() gave 0\n"));
  EXPECT_EQ(testkit::ReadFile(dir.File("victim.txt")), "kept");
  EXPECT_FALSE(fs::exists(dir.File("missing.txt")));
  EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(planted)));
  for (const char* dump : kDumps) {
    if (std::string(dump) != GetParam().dump) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File(std::string("logs/") + dump)))) << dump;
    }
  }
}

namespace {

// Answers whether the link was made; a false gives a skip.
bool plantLink(const std::string& target, const std::string& path) {
  std::error_code error;
  fs::create_symlink(target, path, error);
  return !error;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Dumps, LogsFolderPlanted,
                         ::testing::Values(TPlantedDump{"link_to_a_file", "symtest.csv",
                                                        [](const testkit::TTempDir&, const std::string& path) {
                                                          // Points from the logs folder to the test's
                                                          // victim.txt, one level up.
                                                          return plantLink((fs::path("..") / "victim.txt").string(),
                                                                           path);
                                                        }},
                                           TPlantedDump{"link_to_a_missing_file", "pcodetest.csv",
                                                        [](const testkit::TTempDir& dir, const std::string& path) {
                                                          return plantLink(dir.File("missing.txt"), path);
                                                        }}
#if !defined(_WIN32)
                                           ,
                                           // Written before the trailer: a wait there would stop the compile for good.
                                           TPlantedDump{"fifo", "withexec.csv",
                                                        [](const testkit::TTempDir&, const std::string& path) {
                                                          // No reader is ever opened on it.
                                                          return mkfifo(path.c_str(), 0600) == 0;
                                                        }}
#endif
                                           ),
                         [](const auto& info) { return std::string(info.param.what); });
