// The Intel HEX rules: each row is a whole file.
#include "reader_case.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

// Expected bytes of ":02001000AABB89", a count of 2 at address 0x0010 with type 00. The checksum
// is the two's complement of the byte sum: 02+00+10+00+AA+BB = 0x177, low byte 0x77, and 0x100 -
// 0x77 = 0x89.
const std::vector<TImageByte> aaBb = {{0x10, 0xAA}, {0x11, 0xBB}};
// Adds the byte of ":0100200011CE", which puts 0x11 at 0x20. Its checksum is 0x100 -
// (01+00+20+00+11) = 0x100 - 0x32 = 0xCE.
const std::vector<TImageByte> aaBb11 = {{0x10, 0xAA}, {0x11, 0xBB}, {0x20, 0x11}};

// The first record fills a whole buffer, so the second starts a piece.
const std::string pieceStartsRecord = ":02001000AABB89" + std::string(9999 - 15, ' ') + ":0100200011CE\n";
// The first line runs 10000 blanks past its record, so at least one piece of that line holds
// nothing but blanks. That piece must be passed over, not taken for text that would end the
// records, so the second record is still read.
const std::string pieceOfBlanks = ":02001000AABB89" + std::string(10000, ' ') + "\n:0100200011CE\n";

// Each row gives a name, the whole file, whether the load must succeed, and the (address, byte)
// pairs served afterwards. In BaseIsReplaced the segment record replaces the linear base instead
// of adding to it: 0x2000 × 16 = 0x20000, plus 0x0100, gives 0x20100. In AddressWrapsAt32Bits the
// base 0xFFFF0000 plus offset 0xFFFF puts 0xAA at 0xFFFFFFFF, and the next byte wraps to 0, which
// sorts first.
const TReaderCase ihexCases[] = {
    // Records.
    {"DataRecord", ":02001000AABB89\n", true, aaBb},
    {"ExtendedLinearAddress", ":020000040001F9\n:0100000055AA\n", true, {{0x10000, 0x55}}},
    {"ExtendedSegmentAddress", ":020000021000EC\n:0100000055AA\n", true, {{0x10000, 0x55}}},
    {"BaseIsReplaced", ":020000040002F8\n:020000022000DC\n:010100007787\n", true, {{0x20100, 0x77}}},
    {"EndOfFileRecordDoesNotEndReading", ":02001000AABB89\n:00000001FF\n:0100200011CE\n", true, aaBb11},
    {"StartAddressesAreIgnored", ":0400000500000000F7\n:04000003ZZ\n:02001000AABB89\n", true, aaBb},
    {"SortedAfterLoad", ":0100200011CE\n:02001000AABB89\n", true, aaBb11},
    {"AddressWrapsAt32Bits", ":02000004FFFFFC\n:02FFFF00AABB9B\n", true, {{0x0, 0xBB}, {0xFFFFFFFF, 0xAA}}},
    {"CrLfLineEnds", ":02001000AABB89\r\n:00000001FF\r\n", true, aaBb},
    {"LowerCaseDigits", ":02001000aabb89\n", true, aaBb},
    {"LeadingTabIsSkipped", "\t:02001000AABB89\n", true, aaBb},
    {"LineCutAtNul", ":02001000AABB89\0junk\n:0100200011CE\n"s, true, aaBb11},
    // Missing fields read as empty.
    {"DataRecordWithoutChecksumAtEndOfFile", ":00000000", true, {}},
    {"ChecksumFieldHoldingTheLineEnd", ":00000000\n", false, {}},
    {"ShortRecordReadsMissingBytesAsZero", ":03001000ED", true, {{0x10, 0xED}, {0x11, 0}, {0x12, 0}}},
    {"ShortRecordDoesNotReuseALongerLine",
     ":08002000112233445566778874\n:03001000ED",
     true,
     {{0x10, 0xED},
      {0x11, 0},
      {0x12, 0},
      {0x20, 0x11},
      {0x21, 0x22},
      {0x22, 0x33},
      {0x23, 0x44},
      {0x24, 0x55},
      {0x25, 0x66},
      {0x26, 0x77},
      {0x27, 0x88}}},
    // Blank lines are passed over; text after the records ends them.
    {"EmptyFile", "", true, {}},
    {"FirstLineBlank", "\n:02001000AABB89\n", true, aaBb},
    {"BlankLinesArePassedOver", ":02001000AABB89\n\n \t\r\n\x7f\n:0100200011CE\n", true, aaBb11},
    {"TextAfterTheLastRecord", ":02001000AABB89\nhello\n\nworld\n", true, aaBb},
    {"LongLineReadInPieces", pieceStartsRecord, true, aaBb11},
    {"PieceOfBlanksIsPassedOver", pieceOfBlanks, true, aaBb11},
    // No record is dropped: one that cannot be read, or one after text.
    {"RecordAfterText", ":02001000AABB89\nhello\n:0100200011CE\n", false, aaBb},
    {"RecordAfterTextAndBlankLines", ":02001000AABB89\nhello\n\n\t:0100200011CE\n", false, aaBb},
    {"LeadingBlankBeforeRecord", "  :02001000AABB89\n", false, {}},
    {"CountThatDoesNotConvert", ":02001000AABB89\n:ZZ001000AABB89\n", false, aaBb},
    {"AddressThatDoesNotConvert", ":02001000AABB89\n:02ZZ1000AABB89\n", false, aaBb},
    // Failures keep what was read, in file order.
    {"WrongChecksumKeepsFileOrder",
     ":0100200011CE\n:02001000AABB88\n",
     false,
     {{0x20, 0x11}, {0x10, 0xAA}, {0x11, 0xBB}}},
    {"DataByteThatDoesNotConvert", ":02001000AAZZ89\n", false, {{0x10, 0xAA}}},
    {"ChecksumThatDoesNotConvert", ":02001000AABBZZ\n", false, aaBb},
    {"TypeSix", ":00000006FA\n", false, {}},
    {"TypeThatDoesNotConvert", ":000000ZZFA\n", false, {}},
    {"EndOfFileWithAddress", ":00000101FE\n", false, {}},
    {"EndOfFileWithCount", ":01000001FE\n", false, {}},
    {"EndOfFileWithoutChecksum", ":00000001", false, {}},
    {"EndOfFileWithWrongChecksum", ":00000001FE\n", false, {}},
    {"SegmentWithAddress", ":020001021000EB\n", false, {}},
    {"SegmentWithWrongCount", ":0100000210ED\n", false, {}},
    {"LinearWithWrongChecksum", ":020000040001F8\n:0100000055AA\n", false, {}},
    {"BaseDigitsThatDoNotConvert", ":02000004ZZ01F9\n:0100000055AA\n", false, {}},
};

// Carries only the row; each row is a whole file loaded on its own.
class IHEXRecords : public testing::TestWithParam<TReaderCase> {};

// Hands the plug-in name and the row to the shared checker, which both loads the file and compares
// what is served.
TEST_P(IHEXRecords, LoadAndServe) { tests_CheckReaderCase("ihex", GetParam()); }

// Every generated test name must be unique and made only of letters, digits and underscores, as
// gtest requires of parameterized names.
INSTANTIATE_TEST_SUITE_P(Rules, IHEXRecords, testing::ValuesIn(ihexCases), TReaderCaseName());

}  // namespace
