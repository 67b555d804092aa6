// Blank and stray lines in Intel HEX files, held against the readings of
// GNU objcopy and srecord's srec_cat: where a peer reads the file, the plug-in
// serves the same bytes; where it refuses it, the load fails. The peers differ
// on stray text, so each row names the peers it follows.
#include "input_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

enum TPeers { OBJCOPY = 1, SREC_CAT = 2, BOTH = OBJCOPY | SREC_CAT };

struct TPeerReadingCase {
  const char* name;
  const char* content;
  int peers;
};

void PrintTo(const TPeerReadingCase& row, std::ostream* out) { *out << row.name; }

const TPeerReadingCase peerReadingCases[] = {
    {"BlankLineBetweenRecords", ":0100000011EE\n\n:0100010022DC\n:00000001FF\n", BOTH},
    {"EmptyCrLfLineBetweenRecords", ":0100000011EE\r\n\r\n:0100010022DC\r\n:00000001FF\r\n", BOTH},
    {"LinesOfBlanksBetweenRecords", ":0100000011EE\n  \t \n:0100010022DC\n:00000001FF\n", SREC_CAT},
    {"TextAfterTheLastRecord", ":0100000011EE\n:00000001FF\nhello\n", BOTH},
    {"RecordAfterText", ":0100000011EE\nhello\n:0100010022DC\n:00000001FF\n", OBJCOPY},
    {"RecordWithLeadingBlanks", ":0100000011EE\n  :0100010022DC\n:00000001FF\n", OBJCOPY},
    {"LastRecordWithLeadingBlanks", ":0100000011EE\n  :0100010022DC\n", OBJCOPY},
    {"CountThatIsNoNumber", ":0100000011EE\n:ZZ0100022DC\n:00000001FF\n", BOTH},
};

// Runs `command`, which converts in.hex into out.s19; false when it refuses.
bool peerReads(const std::string& command) { return std::system(command.c_str()) == 0; }

class IHEXPeerReadings : public testing::TestWithParam<TPeerReadingCase> {};

TEST_P(IHEXPeerReadings, AgreeWithThePeer) {
  const auto& row = GetParam();
  TInputPlugin ihex("ihex");
  const std::string in = ihex.Dir().Write("in.hex", row.content);
  const std::string out = ihex.Dir().File("out.s19");
  const bool loads = ihex.LoadFile(in.c_str());
  const auto image = ihex.Walk();

  const std::pair<int, std::string> peers[] = {
      {OBJCOPY, "objcopy -I ihex -O srec " + in + " " + out + " 2>/dev/null"},
      {SREC_CAT, "srec_cat " + in + " -intel -execution-start-address=0 -o " + out + " -motorola 2>/dev/null"},
  };
  for (const auto& [peer, command] : peers) {
    if ((row.peers & peer) == 0) continue;
    std::remove(out.c_str());
    const bool peerLoads = peerReads(command);
    EXPECT_EQ(loads, peerLoads) << command;
    if (!peerLoads || !loads) continue;
    TInputPlugin s19("s19");
    ASSERT_TRUE(s19.LoadFile(out.c_str())) << command;
    EXPECT_EQ(image, s19.Walk()) << command;
  }
}

INSTANTIATE_TEST_SUITE_P(Peers, IHEXPeerReadings, testing::ValuesIn(peerReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
