// The CSV dumps of the byte code, the symbol table and the intermediate program.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include "plccomp_fixture.h"

namespace fs = std::filesystem;

namespace {

using TDump = bool (*)(const char*);

// The text the intermediate dump puts between its listing and its table: eight line ends, then the
// column names. With no program the listing part is empty, so the whole dump is exactly this text,
// and test cases below append it right after the listing's last line.
const char* const kIntcodeTableHeader = "\n\n\n\n\n\n\n\nOpID;Op;name1;name2;name3;literal";

}  // namespace

// Fixture over Compiler: each case gets its own temporary folder, and every dump in a case goes to
// the same file in it.
class Dumps : public Compiler {
 protected:
  // Calls a dump routine on dump.csv, expects it to answer true, and returns the file read back
  // with ReadText. A second call in the same case writes to the same path, so the text returned is
  // always that of the latest dump.
  std::string dumped(TDump dump) {
    const std::string path = dir.File("dump.csv");
    EXPECT_TRUE(dump(path.c_str()));
    return testkit::ReadText(path);
  }

  testkit::TTempDir dir;
};

// Rows are joined with a leading "\n", so a table with no rows is its header with no line end
// after it.
TEST_F(Dumps, EmptyTablesGiveTheHeaderOnly) {
  EXPECT_EQ(dumped(lib.d_dumpPICcode), "label;OpID;Op;name1;name2;name3;literal");
  EXPECT_EQ(dumped(lib.d_dumpSymbols), "name;addr;bit;accessed;fixed");
  EXPECT_EQ(dumped(lib.d_dumpIntcode), kIntcodeTableHeader);
}

// An IF/ELSE/END_IF program: each block instruction gets a label of the form lbl_1_N and other
// rows get "". Operands appear as numbers rather than names, and a negative literal such as -1 is
// printed with its sign.
TEST_F(Dumps, ByteCodeRowsShowLabelsOperandsAndSignedLiterals) {
  addProgram({{"IF_VARIABLE_LES_LITERAL", "level", nullptr, nullptr, 100},
              {"SET_BIT", "pump"},
              {"ELSE"},
              {"SET_VARIABLE_TO_LITERAL", "level", nullptr, nullptr, -1},
              {"END_IF"},
              {"END_OF_PROGRAM"}});
  lib.AddFreeRAMRange(1, 1);
  ASSERT_EQ(lib.StartCompile(), 0);
  const auto bytes = image();
  // The compiled image is 60 bytes. Its last two, read low byte first, are taken as a signed
  // 16-bit value. For example, 0x34 then 0xF2 give 0xF234, which is -3532. That value must match
  // the literal of the END_OF_PROGRAM row, the only row whose operand columns are filled in after
  // the compile.
  ASSERT_EQ(bytes.size(), 60u);
  const int crc = static_cast<int16_t>(bytes[58] | bytes[59] << 8);
  EXPECT_EQ(dumped(lib.d_dumpPICcode),
            "label;OpID;Op;name1;name2;name3;literal"
            "\n\"lbl_1_0\";52;\"IF_VARIABLE_LES_LITERAL\";0;0;2;100"
            "\n\"\";1;\"SET_BIT\";0;0;0;0"
            "\n\"lbl_1_1\";60;\"ELSE\";0;0;4;0"
            "\n\"\";4;\"SET_VARIABLE_TO_LITERAL\";0;0;0;-1"
            "\n\"lbl_1_2\";61;\"END_IF\";0;0;0;0"
            "\n\"\";255;\"END_OF_PROGRAM\";28;0;16739;" +
                std::to_string(crc));
}

// Speed is fixed at 208 (0xD0), bit 3, and is shown as 0x000000D0 with fixed TRUE. The bit a is
// used by two SET_BIT instructions, so its accessed count is 2. It is listed first even though
// Speed was added first.
TEST_F(Dumps, SymbolRowsShowTheAddressInEightHexDigits) {
  ASSERT_TRUE(lib.AddFixSymbol("Speed", "INT", 208, 3));
  addProgram({{"SET_BIT", "a"}, {"SET_BIT", "a"}, {"END_OF_PROGRAM"}});
  ASSERT_EQ(lib.StartCompile(), 0);
  EXPECT_EQ(dumped(lib.d_dumpSymbols),
            "name;addr;bit;accessed;fixed"
            "\n\"ram_bit_a\";0x00000000;0;2;FALSE"
            "\n\"ram_int_Speed\";0x000000D0;3;0;TRUE");
  // The walk goes in the same order.
  const auto table = symbols();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].name, "ram_bit_a");
}

// Nesting is indented four spaces per open IF, and the line number is right-aligned to three
// places. COMMENT loses its text in both the listing and the table, and SIMULATE_NODE_STATE lists
// as an empty line. SET_PWM with literal 0 shows FAST, and with literal 1 SLOW. The END_IF beyond
// the open blocks still prints "}" at depth zero. The table repeats every record in input order
// with its OpID.
TEST_F(Dumps, IntermediateListingIndentsBlocksAndTableFollows) {
  addProgram({{"COMMENT", "not kept"},
              {"IF_BIT_SET", "door"},
              {"SET_PWM", "d", "f", "c", 0},
              {"IF_VARIABLE_GRT_VARIABLE", "a", "b"},
              {"SET_PWM", "d", "f", "c", 1},
              {"ELSE"},
              {"SIMULATE_NODE_STATE", nullptr, nullptr, nullptr, -1},
              {"END_IF"},
              {"END_IF"},
              {"END_IF"},
              {"SET_VARIABLE_TO_LITERAL", "v", nullptr, nullptr, -1},
              {"END_OF_PROGRAM"}});
  EXPECT_EQ(dumped(lib.d_dumpIntcode),
            "  1:/*  */\n"
            "  2:if 'door' {\n"
            "  3:    set pwm channel 'c' duty as 'd' 'f' Hz PWM type:FAST\n"
            "  4:    if 'a' > 'b' {\n"
            "  5:        set pwm channel 'c' duty as 'd' 'f' Hz PWM type:SLOW\n"
            "  6:    } else {\n"
            "  7:        \n"
            "  8:    }\n"
            "  9:}\n"
            " 10:}\n"
            " 11:let var 'v' := -1\n"
            " 12:------- end of program -------\n" +
                std::string(kIntcodeTableHeader) +
                "\n100;\"COMMENT\";\"\";\"\";\"\";0"
                "\n50;\"IF_BIT_SET\";\"door\";\"\";\"\";0"
                "\n12;\"SET_PWM\";\"d\";\"f\";\"c\";0"
                "\n54;\"IF_VARIABLE_GRT_VARIABLE\";\"a\";\"b\";\"\";0"
                "\n12;\"SET_PWM\";\"d\";\"f\";\"c\";1"
                "\n60;\"ELSE\";\"\";\"\";\"\";0"
                "\n80;\"SIMULATE_NODE_STATE\";\"\";\"\";\"\";-1"
                "\n61;\"END_IF\";\"\";\"\";\"\";0"
                "\n61;\"END_IF\";\"\";\"\";\"\";0"
                "\n61;\"END_IF\";\"\";\"\";\"\";0"
                "\n4;\"SET_VARIABLE_TO_LITERAL\";\"v\";\"\";\"\";-1"
                "\n255;\"END_OF_PROGRAM\";\"\";\"\";\"\";0");
}

// what names the generated case. line is the expected first listing line without its "  1:"
// prefix.
struct TListingCase {
  const char* what;
  TInst instruction;
  const char* line;
};

class ListingTexts : public Dumps, public ::testing::WithParamInterface<TListingCase> {};

// Only the first line is compared, and nothing is compiled. The EEPROM cases show that the literal
// is printed as given on both sides of "+1", including -2.
TEST_P(ListingTexts, NameTheOperands) {
  addProgram({GetParam().instruction});
  const std::string text = dumped(lib.d_dumpIntcode);
  EXPECT_EQ(text.substr(0, text.find('\n')), std::string("  1:") + GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    PlcComp, ListingTexts,
    ::testing::Values(
        TListingCase{"setBit", {"SET_BIT", "x"}, "set bit 'x'"},
        TListingCase{"clearBit", {"CLEAR_BIT", "x"}, "clear bit 'x'"},
        TListingCase{"copyBit", {"COPY_BIT_TO_BIT", "x", "y"}, "let bit 'x' := 'y'"},
        TListingCase{"literal", {"SET_VARIABLE_TO_LITERAL", "v", nullptr, nullptr, 42}, "let var 'v' := 42"},
        TListingCase{"copyVariable", {"SET_VARIABLE_TO_VARIABLE", "v", "w"}, "let var 'v' := 'w'"},
        TListingCase{"increment", {"INCREMENT_VARIABLE", "v"}, "increment 'v'"},
        TListingCase{"add", {"SET_VARIABLE_ADD", "r", "p", "q"}, "let var 'r' := 'p' + 'q'"},
        TListingCase{"subtract", {"SET_VARIABLE_SUBTRACT", "r", "p", "q"}, "let var 'r' := 'p' - 'q'"},
        TListingCase{"multiply", {"SET_VARIABLE_MULTIPLY", "r", "p", "q"}, "let var 'r' := 'p' * 'q'"},
        TListingCase{"divide", {"SET_VARIABLE_DIVIDE", "r", "p", "q"}, "let var 'r' := 'p' / 'q'"},
        TListingCase{"adc", {"READ_ADC", "v", nullptr, nullptr, 3}, "read adc 'v'"},
        TListingCase{"uartSend", {"UART_SEND", "v", "done"}, "uart send from 'v', done? into 'done'"},
        TListingCase{"uartRecv", {"UART_RECV", "v", "have"}, "uart recv int 'v', have? into 'have'"},
        TListingCase{"eepromBusy", {"EEPROM_BUSY_CHECK", "b"}, "set bit 'b' if EEPROM busy"},
        TListingCase{"eepromRead", {"EEPROM_READ", "v", nullptr, nullptr, 16}, "read EEPROM[16,16+1] into 'v'"},
        TListingCase{"eepromWrite", {"EEPROM_WRITE", "v", nullptr, nullptr, -2}, "write 'v' into EEPROM[-2,-2+1]"},
        TListingCase{"ifClear", {"IF_BIT_CLEAR", "x"}, "if not 'x' {"},
        TListingCase{"ifLess", {"IF_VARIABLE_LES_LITERAL", "v", nullptr, nullptr, -7}, "if 'v' < -7 {"},
        TListingCase{"ifEqual", {"IF_VARIABLE_EQUALS_VARIABLE", "v", "w"}, "if 'v' == 'w' {"},
        TListingCase{"elseAtDepthZero", {"ELSE"}, "} else {"}, TListingCase{"endIfAtDepthZero", {"END_IF"}, "}"}),
    [](const auto& info) { return std::string(info.param.what); });

// routine is compared against the names in lib, and also opens each expected trace line.
struct TDumpFailureCase {
  const char* what;
  const char* routine;
  const char* couldNot;  // the table's name in the texts of an unopenable or unwritable file
};

class DumpFailures : public Dumps, public ::testing::WithParamInterface<TDumpFailureCase> {
 protected:
  // Any name other than the first two selects d_dumpIntcode.
  TDump routine() {
    const std::string name = GetParam().routine;
    return name == "d_dumpPICcode"   ? lib.d_dumpPICcode
           : name == "d_dumpSymbols" ? lib.d_dumpSymbols
                                     : lib.d_dumpIntcode;
  }
};

// The debug reset makes each routine print trace lines to standard output, which the capture
// collects. Each refused call gives three lines: the call, the reason, and "=> FALSE". A folder
// that does not exist fails at the open ("Couldn't dump"), and none of these failures sets the
// last error text.
TEST_P(DumpFailures, RefuseBadNamesAndUnopenableFiles) {
  lib.ResetCompiler(COMPILER_RESET_LEVEL_DEBUG);
  const std::string name = GetParam().routine;
  const std::string missing = dir.File("no-such-folder/dump.csv");
  testkit::TStdoutCapture capture;
  EXPECT_FALSE(routine()(nullptr));
  EXPECT_FALSE(routine()(""));
  EXPECT_FALSE(routine()(missing.c_str()));
  const auto traces = traceMessages(capture.Text());
  const std::vector<std::string> expected = {
      name + "(NULL):",
      name + "(): parameter fileNameAndPath == NULL!",
      name + "(NULL) => FALSE",
      name + "(\"\"):",
      name + "(): parameter fileNameAndPath == \"\"!",
      name + "(\"\") => FALSE",
      name + "(\"" + missing + "\"):",
      name + "(): Couldn't dump " + GetParam().couldNot + " to \"" + missing + "\".",
      name + "(\"" + missing + "\") => FALSE"};
  EXPECT_EQ(traces, expected);
  EXPECT_EQ(lastError(), "");
}

#if !defined(_WIN32)
// A regular file that takes no byte past the first (a file size limit, as a
// disk that fills up): with empty tables the byte-code and intermediate
// dumps write only at the close; with rows, the first row fails. The limit
// is set in a child process of the case's own, so that it reaches no other
// file; the child reads the traces back through a pipe, which no size limit
// holds, and exits with 0 when they are the expected ones.
TEST_P(DumpFailures, AnswerFalseWhenARowOrTheCloseFails) {
  lib.ResetCompiler(COMPILER_RESET_LEVEL_DEBUG);
  const std::string name = GetParam().routine;
  const std::string path = dir.File("limited.csv");
  // Here the open succeeds and a write fails, so the reason reads "Couldn't write" where an
  // unopenable file gives "Couldn't dump".
  const std::vector<std::string> expected = {
      name + "(\"" + path + "\"):", name + "(): Couldn't write " + GetParam().couldNot + " to \"" + path + "\".",
      name + "(\"" + path + "\") => FALSE"};
  // Runs in the child that EXPECT_EXIT starts, so the size limit and the redirected standard
  // output end with it.
  const auto dumpUnderALimit = [&] {
    // Without this, the first write past the limit would raise SIGXFSZ and kill the child, instead
    // of failing so the dump can answer false.
    std::signal(SIGXFSZ, SIG_IGN);
    // One byte, for both the soft and the hard limit.
    const rlimit limit{1, 1};
    int traces[2];
    // Setup failures exit with 2, which keeps them apart from the 1 of a wrong result. Standard
    // output is moved onto the pipe's writing end.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || pipe(traces) != 0 || dup2(traces[1], 1) < 0) std::_Exit(2);
    const bool result = routine()(path.c_str());
    // Buffered traces must reach descriptor 1 before it is closed, or they are lost.
    std::fflush(stdout);
    // Both writing ends must be closed, or the read loop below never sees end of file.
    close(1);
    close(traces[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(traces[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    const std::vector<std::string> messages = traceMessages(text);
    // On a mismatch the result and raw traces go to standard error, which is visible in the test
    // log, and the child exits with 1.
    if (result || messages != expected) {
      std::fprintf(stderr, "result %d, traces:\n%s", result, text.c_str());
      std::_Exit(1);
    }
    // _Exit leaves at once, without running the destructors or exit handlers the forked copy
    // inherited.
    std::_Exit(0);
  };
  // First pass: empty tables, where only the close can fail.
  EXPECT_EXIT(dumpUnderALimit(), ::testing::ExitedWithCode(0), "") << "empty tables";
  {
    // Keeps the compile's own output off the test log. The capture ends with this block, before
    // the second child starts.
    testkit::TStdoutCapture quiet;
    addProgram({{"SET_BIT", "a"}, {"END_OF_PROGRAM"}});
    ASSERT_EQ(lib.StartCompile(), 0);
  }
  // Second pass: the same routine, now with a compiled program, so a row write is the first to
  // fail.
  EXPECT_EXIT(dumpUnderALimit(), ::testing::ExitedWithCode(0), "") << "with rows";
  EXPECT_EQ(lastError(), "");
}
#endif

// The intermediate dump names its table "PIC code" as the byte-code dump does.
INSTANTIATE_TEST_SUITE_P(PlcComp, DumpFailures,
                         ::testing::Values(TDumpFailureCase{"byteCode", "d_dumpPICcode", "PIC code"},
                                           TDumpFailureCase{"symbols", "d_dumpSymbols", "Symbols code"},
                                           TDumpFailureCase{"intermediate", "d_dumpIntcode", "PIC code"}),
                         [](const auto& info) { return std::string(info.param.what); });

// What may lie in a dump's place besides a regular file. The dump refuses
// it as a file it cannot open: it neither writes through it nor waits on
// it, and leaves no error text.
struct TPlantedCase {
  // Names the generated case and appears in the skip message.
  const char* what;
  // Puts the thing into the folder `logs`, beside which lies victim.txt,
  // and answers the name the dump is pointed at; "" where this system
  // cannot make one.
  std::string (*plant)(const testkit::TTempDir& dir);
};

namespace {

// What a case holds open while the dump runs: the reading end of a FIFO,
// the server end of a pipe.
#if defined(_WIN32)
HANDLE held = INVALID_HANDLE_VALUE;
#else
// Kept at namespace scope because plant is a plain function pointer: a lambda that captures cannot
// convert to it. TearDown closes it after each case.
int held = -1;
#endif

// Answers "" when the link cannot be made, which turns into a skip.
std::string plantLink(const std::string& target, const std::string& path) {
  std::error_code error;
  fs::create_symlink(target, path, error);
  return error ? "" : path;
}

}  // namespace

class PlantedDumps : public Dumps, public ::testing::WithParamInterface<TPlantedCase> {
 protected:
  // Resets held, so the next case never finds the previous case's FIFO reader or pipe still open.
  void TearDown() override {
#if defined(_WIN32)
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
#else
    if (held >= 0) close(held);
    held = -1;
#endif
  }
};

// All three routines are tried on the same planted name with empty tables. Each must fail at the
// open, with three traces and "Couldn't dump", and not at a write. victim.txt must keep its text,
// and the link to missing.txt must not have created that file.
TEST_P(PlantedDumps, AreRefusedAndLeftAlone) {
  fs::create_directory(dir.File("logs"));
  dir.Write("victim.txt", "kept");
  const std::string path = GetParam().plant(dir);
  if (path.empty()) GTEST_SKIP() << "this system cannot make a " << GetParam().what;
  lib.ResetCompiler(COMPILER_RESET_LEVEL_DEBUG);
  for (const TDump routine : {lib.d_dumpPICcode, lib.d_dumpSymbols, lib.d_dumpIntcode}) {
    testkit::TStdoutCapture capture;
    EXPECT_FALSE(routine(path.c_str()));
    const auto traces = traceMessages(capture.Text());
    ASSERT_EQ(traces.size(), 3u);
    EXPECT_NE(traces[1].find("(): Couldn't dump "), std::string::npos) << traces[1];
  }
  EXPECT_EQ(dir.Read("victim.txt"), "kept");
  EXPECT_FALSE(fs::exists(dir.File("missing.txt")));
  EXPECT_EQ(lastError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    PlcComp, PlantedDumps,
    ::testing::Values(
        TPlantedCase{
            "link_to_a_file",
            [](const testkit::TTempDir& dir) { return plantLink(dir.File("victim.txt"), dir.File("logs/dump.csv")); }},
        TPlantedCase{"relative_link_out_of_the_folder",
                     [](const testkit::TTempDir& dir) {
                       // Resolved from the logs folder, "../victim.txt" points at the test's own
                       // victim.txt.
                       return plantLink((fs::path("..") / "victim.txt").string(), dir.File("logs/dump.csv"));
                     }},
        TPlantedCase{
            "link_to_a_missing_file",
            [](const testkit::TTempDir& dir) { return plantLink(dir.File("missing.txt"), dir.File("logs/dump.csv")); }},
#if defined(_WIN32)
        TPlantedCase{"pipe",
                     [](const testkit::TTempDir&) {
                       // The process id in the name keeps concurrent test runs from meeting the
                       // same pipe.
                       const std::string name = "\\\\.\\pipe\\tolvane-dump-" + std::to_string(GetCurrentProcessId());
                       held = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                               4096, 0, nullptr);
                       // The server end stays open in held while the dump runs, and "" gives a
                       // skip.
                       return held == INVALID_HANDLE_VALUE ? std::string() : name;
                     }},
        TPlantedCase { "device", [](const testkit::TTempDir&) { return std::string("NUL"); } }
#else
        TPlantedCase{"fifo_without_a_reader",
                     [](const testkit::TTempDir& dir) {
                       const std::string path = dir.File("logs/dump.csv");
                       // No one has it open for reading, so a blocking open for writing would wait
                       // here until the test times out.
                       return mkfifo(path.c_str(), 0600) == 0 ? path : "";
                     }},
        // With a reader an open for writing would not wait: the dump must
        // still write nothing into it.
        TPlantedCase{"fifo_with_a_reader",
                     [](const testkit::TTempDir& dir) {
                       const std::string path = dir.File("logs/dump.csv");
                       if (mkfifo(path.c_str(), 0600) != 0) return std::string();
                       // O_NONBLOCK lets this reading open return without a writer.
                       held = open(path.c_str(), O_RDONLY | O_NONBLOCK);
                       return held >= 0 ? path : "";
                     }},
        TPlantedCase{"device", [](const testkit::TTempDir&) { return std::string("/dev/null"); }}
#endif
        ),
    [](const auto& info) { return std::string(info.param.what); });

// After the total reset the symbol table is empty, so the second dump gives just the header: the
// file is replaced, not appended to.
TEST_F(Dumps, SecondDumpOverwritesTheFile) {
  ASSERT_TRUE(lib.AddFixSymbol("a", "BIT", 1, 0));
  EXPECT_NE(dumped(lib.d_dumpSymbols), "name;addr;bit;accessed;fixed");
  lib.ResetCompiler(COMPILER_RESET_LEVEL_TOTAL);
  EXPECT_EQ(dumped(lib.d_dumpSymbols), "name;addr;bit;accessed;fixed");
}

// The SET_BIT given a second name is refused and does not appear in the table. COPY_BIT_TO_BIT
// keeps its two names and its literal. COMMENT and SIMULATE_NODE_STATE keep only their literals.
// END_OF_PROGRAM keeps its 7 as given. The text is cut at "OpID;" so that only the table is
// compared.
TEST_F(Dumps, IntakeKeepsAcceptedRecordsInOrderAndDropsIgnoredNames) {
  addProgram({{"SET_BIT", "first"}});
  ASSERT_FALSE(lib.AddHighLevelInstruction("SET_BIT", "x", "y", nullptr, 0));
  addProgram({{"COPY_BIT_TO_BIT", "a", "b", "", 9},
              {"COMMENT", "text", "more", "most"},
              {"SIMULATE_NODE_STATE", "n1", "n2", "n3", -3},
              {"END_OF_PROGRAM", nullptr, nullptr, nullptr, 7}});
  const std::string text = dumped(lib.d_dumpIntcode);
  EXPECT_EQ(text.substr(text.find("OpID;")),
            "OpID;Op;name1;name2;name3;literal"
            "\n1;\"SET_BIT\";\"first\";\"\";\"\";0"
            "\n3;\"COPY_BIT_TO_BIT\";\"a\";\"b\";\"\";9"
            "\n100;\"COMMENT\";\"\";\"\";\"\";0"
            "\n80;\"SIMULATE_NODE_STATE\";\"\";\"\";\"\";-3"
            "\n255;\"END_OF_PROGRAM\";\"\";\"\";\"\";7");
}
