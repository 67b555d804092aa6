// The controller model, driven with explicit times so that nothing waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "sim_controller.h"
#include "sim_protocol.h"
#include "standin_images.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Byte 0 of a report is its report id, so the response code sits in byte 1.
unsigned code_of(const TSimReport& r) { return r.at(1); }

// A little-endian 16-bit word from bytes 2 and 3: bytes 0x2E, 0x00 give 46.
unsigned word_of(const TSimReport& r) { return r.at(2) | r.at(3) << 8; }

// Each test builds a fresh controller and passes every time explicitly, so a report falls due only
// when a later call's now reaches it.
class SimController : public ::testing::Test {
 protected:
  // Starts from the default configuration for one controller and lets the test change it before
  // building controller 0 with an empty record; calling it again replaces the controller, which
  // the loops over cases rely on.
  void Build(const std::function<void(TSimConfig&)>& change = {}) {
    TSimConfig config = sim_default_config(1);
    if (change) change(config);
    controller = std::make_unique<TSimController>(config, 0, TSimRecord());
  }

  // Pads with zeros to the 64 bytes of a full output report, so a test writes only the leading
  // bytes; byte 0 is the report id.
  void Packet(TBytes bytes, uint64_t now) {
    bytes.resize(64, 0);
    controller->Receive(bytes.data(), bytes.size(), now);
  }

  // Packet type 0x02 carries the mode as a little-endian word in bytes 2 and 3, the same place
  // word_of reads an answer's word from.
  void Mode(unsigned mode, uint64_t now) { Packet({2, 0x02, uint8_t(mode), uint8_t(mode >> 8)}, now); }

  // Sends one 132-byte load block as the three packets of a data send.
  void Block(uint32_t address, const TBytes& data, uint64_t now) {
    // Four address bytes, then 128 data bytes prefilled with 0xFF so shorter data leaves the rest
    // erased; only the first 186 bytes (three parts of 62) are ever sent, so the zeros past byte
    // 132 go out as padding.
    TBytes block(248, 0);
    std::fill(block.begin() + 4, block.begin() + 132, 0xFF);
    // Little-endian: address 0x100 becomes 00 01 00 00.
    for (int i = 0; i < 4; ++i) block[i] = uint8_t(address >> (8 * i));
    std::copy(data.begin(), data.end(), block.begin() + 4);
    for (int k = 0; k < 3; ++k) {
      // The part number k goes into the header as 0x20, 0x60 and 0xA0 for parts 0, 1 and 2.
      TBytes packet = {2, uint8_t(k * 64 + 0x20)};
      // Part k carries block bytes 62k to 62k+61; with the report id and header that is exactly 64
      // bytes.
      packet.insert(packet.end(), block.begin() + 62 * k, block.begin() + 62 * (k + 1));
      Packet(packet, now);
    }
  }

  // Pending and Take get the same now, so reports that fall due later stay queued for a later
  // Drain.
  std::vector<TSimReport> Drain(uint64_t now) {
    std::vector<TSimReport> reports;
    while (controller->Pending(now)) reports.push_back(controller->Take(now));
    return reports;
  }

  // The one report a command is answered with.
  TSimReport Answer(uint64_t now) {
    std::vector<TSimReport> reports = Drain(now);
    EXPECT_EQ(reports.size(), 1u);
    // Returning 64 zero bytes when nothing came lets the checks that follow read bytes instead of
    // throwing from at().
    return reports.empty() ? TSimReport(64, 0) : reports[0];
  }

  // Discards the STOP's answer so that the next Answer sees only the answer to its own command.
  void Stop(uint64_t now) {
    Mode(SIM_MODE_STOP, now);
    Drain(now);
  }

  std::unique_ptr<TSimController> controller;
};

TEST_F(SimController, AnswersEveryOutputReportWithOneDiagnosticReport) {
  Build();
  const TBytes packets[] = {
      {2, 0x02, SIM_MODE_STOP},  // mode
      {2, 0x01},                 // reset
      {2, 0x00, 1, 2, 3},        // data
      {1, 1},                    // another report id
      {2, 0x0F},                 // unknown packet type
  };
  // Each packet goes out a millisecond after the previous one, and its answer is drained before
  // the next is sent.
  uint64_t now = 0;
  for (const TBytes& packet : packets) {
    Packet(packet, ++now);
    std::vector<TSimReport> reports = Drain(now);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].size(), 64u);
    EXPECT_EQ(reports[0][0], 2);
  }
}

TEST_F(SimController, ReportsInformationUntilTheClose) {
  Build();
  Mode(SIM_MODE_INFO, 0);
  TSimReport first = Answer(0);
  EXPECT_EQ(code_of(first), SIM_RESP_INFO);
  // Byte 2 holds the state flags, where bit 0x02 is the running flag the later checks test.
  EXPECT_EQ(first[2], 0x03) << "shipped ladder and running";
  // With the default 50 ms period the next report is due at 50; reading at 160 gets those due at
  // 100 and 150.
  EXPECT_TRUE(Drain(49).empty());
  EXPECT_EQ(Drain(50).size(), 1u);
  EXPECT_EQ(Drain(160).size(), 2u) << "one report each 50 ms";

  // Other commands leave the controller in diagnostic mode.
  Mode(SIM_MODE_STOP, 170);
  EXPECT_EQ(Drain(170).size(), 1u);
  // By 250 the reports due at 200 and 250 have come, both taken after the STOP.
  std::vector<TSimReport> stopped = Drain(250);
  ASSERT_EQ(stopped.size(), 2u);
  EXPECT_EQ(code_of(stopped[0]), SIM_RESP_INFO);
  EXPECT_EQ(stopped[0][2] & 0x02, 0) << "no longer running";

  Mode(SIM_MODE_CLOSE, 260);
  TSimReport closed = Answer(260);
  EXPECT_EQ(code_of(closed), SIM_RESP_OK);
  EXPECT_EQ(word_of(closed), SIM_MODE_CLOSE);
  EXPECT_TRUE(Drain(5000).empty()) << "silent after closing";
}

TEST_F(SimController, ReportsFromPowerOnWhenSetSo) {
  Build([](TSimConfig& c) { c.reporting = true; });
  // No mode command is sent, yet the first report falls due at 50 ms.
  EXPECT_EQ(code_of(Answer(50)), SIM_RESP_INFO);
}

// The reports come in the order they fell due: an information report due
// before a packet goes ahead of its answer, and information reports fall
// between the busy reports of a block and ahead of the erase's confirmation.
TEST_F(SimController, InformationComesAtAnyMoment) {
  Build([](TSimConfig& c) { c.reportMs = 5; });
  Mode(SIM_MODE_INFO, 0);
  Drain(0);
  Mode(SIM_MODE_STOP, 12);
  std::vector<TSimReport> reports = Drain(12);
  // With a 5 ms period, the reports due at 5 and 10 were queued before the STOP arrived at 12.
  ASSERT_EQ(reports.size(), 3u) << "those due at 5 and 10, then the answer";
  EXPECT_EQ(code_of(reports[0]), SIM_RESP_INFO);
  EXPECT_EQ(code_of(reports[1]), SIM_RESP_INFO);
  EXPECT_EQ(code_of(reports[2]), SIM_RESP_OK);

  // The STOP at 12 stopped the controller, so the block is accepted.
  Block(0, TBytes(128, 0x42), 13);
  // Read late: the order is still the one in which they fell due.
  reports = Drain(40);
  std::string codes;
  for (const TSimReport& r : reports) codes += std::to_string(code_of(r)) + " ";
  // The three acknowledgements; busy every 2 ms from 15 to 31, information
  // at 15 (ahead of the busy report due then), 20, 25 (ahead again) and 30;
  // the verdict at 33, when the 20 ms busy time ends; information at 35, 40.
  EXPECT_EQ(codes, "20 20 20 23 21 21 21 23 21 21 23 21 21 21 23 21 20 23 23 ");

  // The erase's busy answer comes first, then information at 45 to 70, the confirmation 30 ms
  // after the command at 71, then information at 75 and 80.
  Mode(SIM_MODE_ERASE, 41);
  reports = Drain(80);
  codes.clear();
  for (const TSimReport& r : reports) codes += std::to_string(code_of(r)) + " ";
  EXPECT_EQ(codes, "21 23 23 23 23 23 23 20 23 23 ") << "confirmed at 71";
}

// A host that reads nothing for a second while the controller reports every
// 2 ms: hidraw keeps the oldest unread reports, so the block's verdict stays
// among them; a queue that drops its oldest loses it to the information
// reports unless it keeps more than they are.
TEST_F(SimController, AFullQueueKeepsWhatItsPlatformKeeps) {
  struct TCase {
    const char* name;
    TSimFullQueue policy;
    size_t buffers;
    bool verdictKept;
  };
  for (const TCase& c : {TCase{"hidraw", TSimFullQueue::TakesNoMore, 64, true},
                         TCase{"a ring of 64", TSimFullQueue::DropsOldest, 64, false},
                         TCase{"a ring of 600", TSimFullQueue::DropsOldest, 600, true}}) {
    SCOPED_TRACE(c.name);
    Build([&c](TSimConfig& config) {
      config.fullQueue = c.policy;
      config.reportMs = 2;
      // Not running, so the block is accepted without a STOP.
      config.running = false;
    });
    controller->HostBuffers(c.buffers);
    Mode(SIM_MODE_INFO, 0);
    Drain(0);
    Block(0, TBytes(128, 0x42), 1);
    // By 1000 there are 500 information reports (every 2 ms from 2 to 1000) and 13 of the block:
    // three acknowledgements, nine busy reports and the verdict.
    const std::vector<TSimReport> reports = Drain(1000);
    EXPECT_EQ(reports.size(), std::min<size_t>(c.buffers, 513)) << "500 information reports and 13 of the block";
    const auto accepted = std::count_if(reports.begin(), reports.end(), [](const TSimReport& r) {
      return code_of(r) == SIM_RESP_OK && word_of(r) == 0;
    });
    // The acknowledgements and the verdict both carry word 0. Keeping the oldest 64 keeps the
    // verdict, which falls due within them; a ring of 64 keeps only the last 64, all information;
    // a ring of 600 keeps all 513.
    EXPECT_EQ(accepted, c.verdictKept ? 4 : 0) << "the three acknowledgements and the verdict";
  }
}

// A host away after the controller took a command finds, when it reads
// again, the answer that fell due meanwhile.
TEST_F(SimController, AHostPauseLetsTheAnswerFallDueUnread) {
  Build([](TSimConfig& c) {
    c.faults.hostPauseMs = 100;
    c.running = false;
  });
  // After the erase is taken the host is away for 100 ms, so the confirmation due at 30 ms is
  // already queued when it reads at 0.
  Mode(SIM_MODE_ERASE, 0);
  const std::vector<TSimReport> reports = Drain(0);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(code_of(reports[0]), SIM_RESP_BUSY);
  EXPECT_EQ(code_of(reports[1]), SIM_RESP_OK);
  EXPECT_EQ(word_of(reports[1]), SIM_CODE_ERASED) << "due at 30 ms, read at once";
}

// A packet that reaches the controller late finds what fell due meanwhile
// queued ahead of its answer.
TEST_F(SimController, ALatePacketFindsTheReportsOfItsDelayAheadOfItsAnswer) {
  Build([](TSimConfig& c) {
    c.faults.latePacketsMs = 100;
    c.reportMs = 2;
  });
  Mode(SIM_MODE_INFO, 0);
  EXPECT_EQ(Drain(0).size(), 1u) << "the entry's own answer, reporting from then on";
  // This STOP reaches the controller 100 ms late, so the information reports due at 2, 4 and on to
  // 100 (50 of them) queue ahead of its answer.
  Mode(SIM_MODE_STOP, 0);
  const std::vector<TSimReport> reports = Drain(0);
  ASSERT_EQ(reports.size(), 51u);
  for (size_t i = 0; i < 50; ++i) EXPECT_EQ(code_of(reports[i]), SIM_RESP_INFO) << i;
  EXPECT_EQ(code_of(reports[50]), SIM_RESP_OK);
  EXPECT_EQ(word_of(reports[50]), SIM_MODE_STOP);
}

TEST_F(SimController, ChattyControllerReportsEvery10msAndNeverFallsSilent) {
  Build([](TSimConfig& c) {
    c.faults.chatty = true;
    c.reportMs = 10;
  });
  Mode(SIM_MODE_INFO, 0);
  Drain(0);
  Mode(SIM_MODE_CLOSE, 5);
  EXPECT_EQ(Drain(5).size(), 1u);
  // CLOSE does not end the reporting: reports due at 10, 20 and on to 100 still arrive.
  EXPECT_EQ(Drain(100).size(), 10u);
}

TEST_F(SimController, StopsAndTellsWhy) {
  Build();
  Mode(SIM_MODE_STOP, 0);
  TSimReport answer = Answer(0);
  EXPECT_EQ(code_of(answer), SIM_RESP_OK);
  EXPECT_EQ(word_of(answer), SIM_MODE_STOP);
  EXPECT_FALSE(controller->Running());
  Mode(SIM_MODE_INFO, 1);
  TSimReport status = Answer(1);
  EXPECT_EQ(status[2] & 0x02, 0) << "not running";
  // Byte 12 of the information report holds the stop reason.
  EXPECT_EQ(status[12], 13) << "stopped by diagnostic request";
}

TEST_F(SimController, ErasesOnlyWhenStoppedAndConfirmsLater) {
  Build();
  Mode(SIM_MODE_ERASE, 0);
  // The default configuration starts out running, and a running controller refuses the erase.
  EXPECT_EQ(code_of(Answer(0)), SIM_RESP_ERROR) << "running";

  Stop(1);
  Mode(SIM_MODE_ERASE, 2);
  TSimReport accepted = Answer(2);
  EXPECT_EQ(code_of(accepted), SIM_RESP_BUSY);
  EXPECT_EQ(word_of(accepted), SIM_MODE_ERASE);
  EXPECT_TRUE(Drain(31).empty());
  // The erase came at 2, so the confirmation falls due at 32 and not before.
  TSimReport confirmed = Answer(32);
  EXPECT_EQ(code_of(confirmed), SIM_RESP_OK);
  EXPECT_EQ(word_of(confirmed), 45u);
}

TEST_F(SimController, StoresALoadBlockAfterABusyTime) {
  Build();
  Stop(0);
  TBytes data(128);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i + 1);
  // After the three acknowledgements, busy reports run until the verdict at 30, 20 ms after the
  // block.
  Block(0x100, data, 10);
  std::vector<TSimReport> acks = Drain(10);
  ASSERT_EQ(acks.size(), 3u);
  for (const TSimReport& ack : acks) EXPECT_EQ(code_of(ack), SIM_RESP_OK);
  std::vector<TSimReport> waiting = Drain(29);
  ASSERT_FALSE(waiting.empty());
  for (const TSimReport& r : waiting) EXPECT_EQ(code_of(r), SIM_RESP_BUSY);
  EXPECT_EQ(code_of(Answer(30)), SIM_RESP_OK);
  EXPECT_EQ(TBytes(controller->Flash().begin() + 0x100, controller->Flash().begin() + 0x180), data);
  // The bytes on either side of 0x100 to 0x17F keep the erased value 0xFF.
  EXPECT_EQ(controller->Flash()[0xFF], 0xFF);
  EXPECT_EQ(controller->Flash()[0x180], 0xFF);
}

TEST_F(SimController, RefusesBlocksItCannotStore) {
  const struct {
    const char* what;
    bool stop;
    uint32_t address;
    unsigned failingBlock;
  } cases[] = {
      {"running", false, 0, 0},
      {"past the end of flash", true, SIM_FLASH_SIZE - 127, 0},
      {"block chosen to fail", true, 0, 1},
  };
  for (const auto& c : cases) {
    Build([&](TSimConfig& config) {
      if (c.failingBlock) config.faults.blockErrors.insert(c.failingBlock);
    });
    if (c.stop) Stop(0);
    Block(c.address, TBytes(128, 0x55), 1);
    std::vector<TSimReport> reports = Drain(100);
    ASSERT_FALSE(reports.empty()) << c.what;
    // The last report is the block's verdict.
    EXPECT_EQ(code_of(reports.back()), SIM_RESP_ERROR) << c.what;
  }
}

TEST_F(SimController, EndlessBusyAfterABlock) {
  Build([](TSimConfig& c) { c.faults.busyForever = true; });
  Stop(0);
  Block(0, TBytes(128, 0), 1);
  Drain(1);
  std::vector<TSimReport> later = Drain(10000);
  ASSERT_FALSE(later.empty());
  // With busyForever the verdict never comes, even 10 s on.
  for (const TSimReport& r : later) EXPECT_EQ(code_of(r), SIM_RESP_BUSY);
}

TEST_F(SimController, StartsOnlyAVerifiedImage) {
  const TBytes image = standin_valid_image();
  const struct {
    const char* what;
    int corrupt;  // byte changed, -1 for none
    unsigned answer;
    unsigned word;
  } cases[] = {{"valid", -1, SIM_RESP_OK, 46}, {"one byte changed", 40, SIM_RESP_ERROR, 2}};
  for (const auto& c : cases) {
    Build();
    Stop(0);
    TBytes loaded = image;
    if (c.corrupt >= 0) loaded[c.corrupt] ^= 1;
    // The image goes in as two blocks, the second at 100, well after the first's verdict.
    Block(0, TBytes(loaded.begin(), loaded.begin() + 128), 1);
    Block(128, TBytes(loaded.begin() + 128, loaded.end()), 100);
    Drain(500);
    Mode(SIM_MODE_START, 600);
    TSimReport answer = Answer(600);
    EXPECT_EQ(code_of(answer), c.answer) << c.what;
    EXPECT_EQ(word_of(answer), c.word) << c.what;
    EXPECT_EQ(controller->Running(), c.answer == SIM_RESP_OK) << c.what;
  }
}

// A freshly built controller has had nothing loaded, so START fails the image check and the stop
// reason becomes 3.
TEST_F(SimController, ErasedControllerRefusesToStart) {
  Build();
  Mode(SIM_MODE_START, 0);
  TSimReport answer = Answer(0);
  EXPECT_EQ(code_of(answer), SIM_RESP_ERROR);
  EXPECT_EQ(controller->StopReason(), 3u);
}

TEST_F(SimController, ReportFaults) {
  const struct {
    const char* what;
    void (*set)(TSimFaults&);
    // Each case lists the size and report id of every report the STOP gets, in order; silent gets
    // none at all.
    std::vector<std::pair<size_t, uint8_t>> reports;  // size and report id, in order
  } cases[] = {
      {"silent", [](TSimFaults& f) { f.silent = true; }, {}},
      {"short report first", [](TSimFaults& f) { f.shortReport = true; }, {{63, 2}, {64, 2}}},
      {"short reports only", [](TSimFaults& f) { f.shortOnly = true; }, {{63, 2}}},
      {"foreign report after", [](TSimFaults& f) { f.foreign = true; }, {{64, 2}, {64, 3}}},
  };
  for (const auto& c : cases) {
    Build([&](TSimConfig& config) { c.set(config.faults); });
    Mode(SIM_MODE_STOP, 0);
    std::vector<TSimReport> reports = Drain(0);
    ASSERT_EQ(reports.size(), c.reports.size()) << c.what;
    for (size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].size(), c.reports[i].first) << c.what;
      EXPECT_EQ(reports[i][0], c.reports[i].second) << c.what;
    }
  }
}

TEST_F(SimController, RefusedAndMisconfirmedCommands) {
  const struct {
    const char* command;
    unsigned mode;
    bool refuse;
    unsigned code;
    unsigned word;
  } cases[] = {
      {"stop", SIM_MODE_STOP, true, SIM_RESP_ERROR, SIM_MODE_STOP},
      {"stop", SIM_MODE_STOP, false, SIM_RESP_OK, 0},
      {"erase", SIM_MODE_ERASE, false, SIM_RESP_OK, SIM_MODE_ERASE},
      {"start", SIM_MODE_START, false, SIM_RESP_ERROR, 3},  // the image check comes first
      {"info", SIM_MODE_INFO, false, SIM_RESP_OK, SIM_MODE_INFO},
      {"close", SIM_MODE_CLOSE, true, SIM_RESP_ERROR, SIM_MODE_CLOSE},
  };
  for (const auto& c : cases) {
    Build([&](TSimConfig& config) {
      (c.refuse ? config.faults.refuse : config.faults.misconfirm).insert(c.command);
      // Only the erase needs a stopped controller; every other command runs on a running one.
      config.running = c.mode != SIM_MODE_ERASE;
    });
    Mode(c.mode, 0);
    TSimReport answer = Answer(0);
    EXPECT_EQ(code_of(answer), c.code) << c.command;
    EXPECT_EQ(word_of(answer), c.word) << c.command;
  }
}

TEST_F(SimController, RefusedOnceThenAnswered) {
  Build([](TSimConfig& config) { config.faults.refuseOnce.insert("close"); });
  // Listed in refuseOnce, the first CLOSE is refused and the second one is answered normally.
  Mode(SIM_MODE_CLOSE, 0);
  EXPECT_EQ(code_of(Answer(0)), SIM_RESP_ERROR);
  Mode(SIM_MODE_CLOSE, 1);
  EXPECT_EQ(code_of(Answer(1)), SIM_RESP_OK);
}

// The verdict on a START waits for the next packet and comes behind its
// answer, the delay after it; the start itself takes effect at once.
TEST_F(SimController, ALateStartVerdictComesAfterTheNextPacket) {
  Build([](TSimConfig& config) {
    config.faults.lateStart = true;
    config.faults.lateStartMs = 100;
  });
  Stop(0);
  const TBytes image = standin_valid_image();
  Block(0, TBytes(image.begin(), image.begin() + 128), 1);
  Block(128, TBytes(image.begin() + 128, image.end()), 100);
  Drain(500);
  // The controller starts at once, but the verdict is held until the next packet.
  Mode(SIM_MODE_START, 600);
  EXPECT_TRUE(Drain(5000).empty()) << "no answer until the next packet";
  EXPECT_TRUE(controller->Running());
  Mode(SIM_MODE_CLOSE, 6000);
  // The CLOSE at 6000 is answered at once; its answer is the only report by 6099, and the held
  // verdict falls due 100 ms after that packet, at 6100.
  EXPECT_EQ(word_of(Answer(6099)), unsigned(SIM_MODE_CLOSE));
  const TSimReport verdict = Answer(6100);
  EXPECT_EQ(code_of(verdict), SIM_RESP_OK);
  EXPECT_EQ(word_of(verdict), 46u);
}

TEST_F(SimController, ReportsSentWhileClosedAreLost) {
  Build();
  Mode(SIM_MODE_STOP, 0);
  // Connecting at 1 throws away the STOP's answer queued at 0.
  controller->Connected(1);
  EXPECT_TRUE(Drain(1).empty());
}

}  // namespace
