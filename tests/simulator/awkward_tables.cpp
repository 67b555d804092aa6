/*
 * Builds, once, a list of INI-style texts, each paired with the name/value pairs a reader of the
 * circuit-table section is expected to give back for it. Small helpers make the awkward parts:
 * runs of one character, UTF-16 text with its byte order mark, and long runs of digits. The cases
 * cover comments and line lengths, indentation and control bytes, separators, repeated and
 * misshapen section headers, number prefixes, signs and tails, over-wide numbers, the three kinds
 * of line end, embedded zero bytes, lines of megabytes, name case, duplicate keys and text
 * encodings. Callers get the same static vector by reference on every call.
 */
#include "awkward_tables.h"

#include <string>

using namespace std::string_literals;

namespace {

// Put in front of most tables; the cases about header shape, case and position spell out their own
// headers instead.
const std::string section = "[sim_Halden_circuit_tables]\n";

// For example, ";" plus repeated(198, 'x') makes a comment of 199 characters, so in long_comment
// the key _C_Time_01 starts at character 200 of that same line.
std::string repeated(size_t count, char c) { return std::string(count, c); }

// UTF-16 with its byte order mark, from ASCII text.
std::string utf16(const std::string& ascii, bool bigEndian) {
  // The byte order mark comes first: FE FF for big endian, FF FE for little endian.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Each ASCII character becomes two bytes with a zero high byte: 'A' gives 00 41 big endian and
  // 41 00 little endian. The s suffix makes "\0"s a one-byte std::string, so the zero byte is kept
  // rather than read as an empty C string.
  for (char c : ascii) bytes += bigEndian ? "\0"s + c : c + "\0"s;
  return bytes;
}

// "1234567890" over and over, `count` digits.
std::string digits(size_t count) {
  // The digit is (i + 1) % 10, so i = 0 gives '1' and i = 9 gives '0'. The text therefore runs
  // 1234567890 and starts again.
  std::string text;
  for (size_t i = 0; i < count; ++i) text += static_cast<char>('0' + (i + 1) % 10);
  return text;
}

// 1 << 20 = 1,048,576. This is the length of the digit run, the blank run and the key run in
// four_megabyte_line.
const size_t megabyte = 1 << 20;

}  // namespace

const std::vector<TAwkwardTable>& sim_awkwardTables() {
  // The expected values keep only the low 16 bits, read as signed. 70000 is 0x11170, which gives
  // 0x1170 = 4464. 0o177777 is 65535 and gives -1. 0b10000000000000001 is 65537 and gives 1.
  // 0o1234567 is 342391, less 5 × 65536, which gives 14711. The s suffix on concatenated literals
  // makes the whole text a std::string, so its embedded zero bytes are kept.
  static const std::vector<TAwkwardTable> tables = {
      // The tail where a reader of 199-character lines would take up reading again.
      {"long_comment", section + ";" + repeated(198, 'x') + "_C_Time_01=77\n_C_Time_02=2\n", {{"_C_Time_02", 2}}},
      {"indented_lines",
       section + "  _C_Time_02=2\n\t_C_Time_03=3\n \t\v\f_C_Time_04=4\n\x1a_C_Time_05=5\n\x01_C_Time_06=6\n" +
           "\xA0_C_Time_07=7\n",
       {{"_C_Time_02", 2}, {"_C_Time_03", 3}, {"_C_Time_04", 4}, {"_C_Time_05", 5}}},
      {"separators",
       section + "_C_Time_01:5\n_C_Time_02 = 2 \n_C_Time_03\t=\t3\n_C_Time 04=4\n_C_Time_05==5\n_C_Time_06=6=7\n",
       {{"_C_Time_02", 2}, {"_C_Time_03", 3}, {"_C_Time_06", 6}}},
      {"repeated_section",
       section + "_C_Time_01=1\n[other]\n_C_Time_02=9\n" + section +
           "_C_Time_03=3\n_C_Time_01=5\n[SIM_HALDEN_CIRCUIT_TABLES]\n_C_Time_04=4\n",
       {{"_C_Time_01", 1}}},
      {"blanks_in_brackets", "  [ \tsim_Halden_circuit_tables\t ] ; the tables\n_C_Time_01=9\n", {{"_C_Time_01", 9}}},
      {"other_headers",
       "[sim_Halden_circuit_tables\n_C_Time_01=1\n[[sim_Halden_circuit_tables]]\n_C_Time_02=2\n"
       "[sim_Halden_circuit_tables] b]\n_C_Time_03=3\nx[sim_Halden_circuit_tables]\n_C_Time_04=4\n"
       "[sim_Halden_circuit_tables]\n_C_Time_05=5\n",
       {{"_C_Time_05", 5}}},
      {"hex_and_quotes",
       section +
           "_C_Time_01=0x10\n_C_Time_02=0xaB\n_C_Time_03=0X10\n_C_Time_04=\"12\"\n_C_Time_05='12'\n_C_Time_06=\"12\n"
           "_C_Time_07=-0x10\n_C_Time_08=0x1G\n_C_Time_09=0x\n_C_Time_10=\"5\"\"\n_P_ON_Day_01=  \"7\"  \n"
           "_P_ON_Day_02=\"8\" x\n_P_ON_Day_03=\"  \"\n_P_ON_Day_04=0x12345\n_P_ON_Day_05='12\"\n",
       {{"_C_Time_01", 16},
        {"_C_Time_02", 171},
        {"_C_Time_04", 12},
        {"_C_Time_05", 12},
        {"_C_Time_07", -16},
        {"_C_Time_08", 1},
        {"_C_Time_10", 5},
        {"_P_ON_Day_01", 7},
        {"_P_ON_Day_04", 0x2345}}},
      // Binary and octal prefixes, lower case only; a digit out of the base ends the number.
      {"binary_and_octal",
       section + "_C_Time_01=0b101\n_C_Time_02=0o17\n_C_Time_03=-0b11\n_C_Time_04=\"0b11\"\n_C_Time_05=+0b1\n"
                 "_C_Time_06=0B11\n_C_Time_07=0b2\n_C_Time_08=0o9\n_C_Time_09=0O17\n_C_Time_10=0b1012\n"
                 "_P_ON_Day_01=0b\n_P_ON_Day_02=0o177777\n_P_ON_Day_03=0b10000000000000001\n_P_ON_Day_04=0o-7\n"
                 "_P_ON_Day_05= \t'0o10'\n_P_ON_Day_06=00b1\n_P_ON_Day_07=0o1234567\n",
       {{"_C_Time_01", 5},
        {"_C_Time_02", 15},
        {"_C_Time_03", -3},
        {"_C_Time_04", 3},
        {"_C_Time_05", 1},
        {"_C_Time_10", 5},
        {"_P_ON_Day_02", -1},
        {"_P_ON_Day_03", 1},
        {"_P_ON_Day_05", 8},
        {"_P_ON_Day_07", 14711}}},
      {"signs_and_tails",
       section + "_C_Time_01=-5\n_C_Time_02=+5\n_C_Time_03=--5\n_C_Time_04=- 5\n_C_Time_05=12abc\n_C_Time_06=12 34\n"
                 "_C_Time_07=1e3\n_C_Time_08=12.7\n_C_Time_09=12;x\n_C_Time_10=\t 12\n",
       {{"_C_Time_01", -5},
        {"_C_Time_02", 5},
        {"_C_Time_05", 12},
        {"_C_Time_06", 12},
        {"_C_Time_07", 1},
        {"_C_Time_08", 12},
        {"_C_Time_09", 12},
        {"_C_Time_10", 12}}},
      // The reader takes 29 characters of a number, 28 of a quoted one of 29.
      {"wide_numbers",
       section + "_C_Time_01=70000\n_C_Time_02=2147483648\n_C_Time_03=4294967295\n_C_Time_04=99999999999\n" +
           "_C_Time_05=-99999999999\n_C_Time_06=" + repeated(28, '0') + "5\n_C_Time_07=" + repeated(29, '0') +
           "5\n_C_Time_08=\"" + repeated(27, '0') + "5\"\n_C_Time_09=\"" + repeated(28, '0') + "5\"\n_C_Time_10=\"" +
           repeated(28, ' ') + "12\"\n",
       {{"_C_Time_01", 4464},
        {"_C_Time_03", -1},
        {"_C_Time_04", -6145},
        {"_C_Time_05", 6145},
        {"_C_Time_06", 5},
        {"_C_Time_08", 5},
        {"_C_Time_10", 1}}},
      {"crlf_line_ends",
       "[sim_Halden_circuit_tables]\r\n_C_Time_01=1\r\n_C_Time_02=2\r\n[other]\r\n_C_Time_03=3\r\n",
       {{"_C_Time_01", 1}, {"_C_Time_02", 2}}},
      {"cr_line_ends",
       "[sim_Halden_circuit_tables]\r_C_Time_01=1\r_C_Time_02=\"2\r\"\r_C_Time_03=3",
       {{"_C_Time_01", 1}, {"_C_Time_03", 3}}},
      {"no_final_line_end", section + "_C_Time_01=1\n_C_Time_02=2", {{"_C_Time_01", 1}, {"_C_Time_02", 2}}},
      {"zero_bytes",
       section +
           "_C_Time_01\0junk=1\n_C_Time_02 \0=2\n\0_C_Time_03=3\n_C_Time_04=\0"
           "4\n_C_Time_05=\"5\0\"\n"s +
           "_C_Time_06=6\0 7\n; \0\n_C_Time_07=7\n"s,
       {{"_C_Time_01", 1}, {"_C_Time_06", 6}, {"_C_Time_07", 7}}},
      {"zero_byte_in_header", "[sim_Halden_circuit_tables\0 junk]\n_C_Time_01=1\n"s, {{"_C_Time_01", 1}}},
      {"control_bytes",
       section +
           "_C_Time_01=\x01"
           "1\n_C_Time_02=\x7f"
           "2\n_C_Time_03=\x1f"
           "3\n_C_Time_04\x01=4\n_C_Time_05=5\x01\n" +
           "_C_Time_06=\"6\"\x01\n_C_Time_07=\x1a"
           "7\x1a\n",
       {{"_C_Time_01", 1}, {"_C_Time_03", 3}, {"_C_Time_05", 5}, {"_C_Time_07", 7}}},
      // A line of about 4 MB, its tail where a reader of 199-character lines
      // would take up reading again.
      {"four_megabyte_line",
       section + ";" + repeated(199 * 21078 - 1, 'x') + "_C_Time_01=1\n_C_Time_02=2\n_C_Time_03=" + digits(megabyte) +
           "\n_C_Time_04=4" + repeated(megabyte, ' ') + "\n" + repeated(megabyte, 'x') + "=5\n_C_Time_05=5\n",
       {{"_C_Time_02", 2}, {"_C_Time_03", -32491}, {"_C_Time_04", 4}, {"_C_Time_05", 5}}},
      {"empty_values",
       section + "_C_Time_01=\n_C_Time_02\n_C_Time_02=2\n_C_Time_03=\"\"\n_C_Time_04= \t\n_C_Time_05=''\n",
       {}},
      {"case_of_names",
       "[SIM_halden_CIRCUIT_tables]\n_c_time_01=1\nr_c_rain_03=1\n_P_ON_MONTH_02=2\n",
       {{"_C_Time_01", 1}, {"R_C_Rain_03", 1}, {"_P_ON_Month_02", 2}}},
      {"duplicate_keys", section + "_C_Time_01=1\n_C_Time_01=2\n_c_time_01=3\n", {{"_C_Time_01", 1}}},
      {"before_the_section", "_C_Time_01=1\n" + section + "_C_Time_02=2\n", {{"_C_Time_02", 2}}},
      {"comments",
       section + "  ;_C_Time_01=1\n#_C_Time_02=2\n_C_Time_03=3 ; three\n\t; _C_Time_04=4\n",
       {{"_C_Time_03", 3}}},
      {"utf8_byte_order_mark", "\xEF\xBB\xBF" + section + "_C_Time_01=1\n", {{"_C_Time_01", 1}}},
      {"utf16_little_endian",
       utf16(section + "_C_Time_01=1\r\n_C_Time_02=0x10\r\n_C_Time_03\0x=3\r\n"s, false),
       {{"_C_Time_01", 1}, {"_C_Time_02", 16}, {"_C_Time_03", 3}}},
      {"utf16_big_endian", utf16(section + "_C_Time_01=7\n", true), {{"_C_Time_01", 7}}},
      {"utf16_without_mark", utf16(section + "_C_Time_01=7\n", false).substr(2), {}},
  };
  // The same vector is built on the first call and lives until the program ends.
  return tables;
}
