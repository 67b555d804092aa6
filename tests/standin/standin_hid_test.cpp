// The stand-in as the programs see it: through hidapi's functions, preloaded
// ahead of the real library.
#include <gtest/gtest.h>
#include <hidapi.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <thread>

#include "file_io.h"
#include "standin_testkit.h"

namespace {

// One enumeration entry, copied out before the list is freed. hasSerial is kept apart from serial
// so that a missing serial (null pointer) can be told from a present but empty one, as
// ControllersAndTheirIdentityAreChosenByTheTest needs.
struct TEntry {
  std::string path;
  unsigned short page;
  unsigned short usage;
  unsigned short release;
  bool hasSerial;
  std::wstring serial;
};

// Collects the entries hid_enumerate returns for the filter. Each entry is also checked against
// the fixed vendor, product and strings, whatever filter was asked for. The path is copied into a
// std::string and a null serial becomes L"" before hid_free_enumeration releases the list.
std::vector<TEntry> entries(unsigned short vendor, unsigned short product) {
  std::vector<TEntry> found;
  hid_device_info* all = hid_enumerate(vendor, product);
  for (hid_device_info* e = all; e; e = e->next) {
    EXPECT_EQ(e->vendor_id, 0x04D8);
    EXPECT_EQ(e->product_id, 0xFFEF);
    EXPECT_STREQ(e->manufacturer_string, L"Tolvane");
    EXPECT_STREQ(e->product_string, L"QDX controller stand-in");
    found.push_back({e->path, e->usage_page, e->usage, e->release_number, e->serial_number != nullptr,
                     e->serial_number ? e->serial_number : L""});
  }
  hid_free_enumeration(all);
  return found;
}

uint64_t elapsed_ms(std::chrono::steady_clock::time_point since) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// 64 bytes with only the first three set and the rest zero. hid_write takes all 64 and answers
// with one 64-byte report.
const unsigned char stop_packet[64] = {2, 0x02, 48};

class Standin : public TStandinTest {};

// Each controller lists its 0xFF18/0xFF00 collection first and its 0x0001/0x0004 collection
// second, under the same serial. Controller n has serial QDXSIM000(n+1).
TEST_F(Standin, ListsTwoEntriesPerController) {
  ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_COUNT", "2"}}, false));
  std::vector<TEntry> all = entries(0x04D8, 0xFFEF);
  ASSERT_EQ(all.size(), 4u);
  const struct {
    int controller;
    unsigned short page, usage;
    const wchar_t* serial;
  } expected[] = {
      {0, 0xFF18, 0xFF00, L"QDXSIM0001"},
      {0, 0x0001, 0x0004, L"QDXSIM0001"},
      {1, 0xFF18, 0xFF00, L"QDXSIM0002"},
      {1, 0x0001, 0x0004, L"QDXSIM0002"},
  };
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].path, standin_device_path(folder, expected[i].controller));
    EXPECT_TRUE(std::filesystem::is_regular_file(all[i].path)) << "the device node is a file";
    EXPECT_EQ(all[i].page, expected[i].page);
    EXPECT_EQ(all[i].usage, expected[i].usage);
    // Only the top four bits of the release are fixed by default.
    EXPECT_EQ(all[i].release >> 12, 1);
    EXPECT_EQ(all[i].serial, expected[i].serial);
  }
  // A zero vendor and product match everything. A mismatch in either one matches nothing.
  EXPECT_EQ(entries(0, 0).size(), 4u);
  EXPECT_TRUE(entries(0x1234, 0).empty());
  EXPECT_TRUE(entries(0x04D8, 0x0001).empty());
}

TEST_F(Standin, ControllersAndTheirIdentityAreChosenByTheTest) {
  // Serials are given per controller. "@null" gives no serial, an empty item gives an empty
  // serial, and "@ffff" gives four 0xFFFF characters. There are two releases for four controllers,
  // so the last one carries on. The path pad of 300 becomes "-", 199 x's, "/" and 100 x's: 1 + 199
  // + 100 = 300.
  ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_COUNT", "4"},
                                 {"QDXSIM_SERIALS", "@null,,@ffff,X"},
                                 {"QDXSIM_RELEASE", "0x1203,0x2001"},
                                 {"QDXSIM_PATH_PAD", "300"}},
                                false));
  std::vector<TEntry> all = entries(0x04D8, 0xFFEF);
  ASSERT_EQ(all.size(), 8u);
  // Entries come in pairs, so indexes 0, 2, 4 and 6 are controllers 0 to 3.
  EXPECT_FALSE(all[0].hasSerial);
  EXPECT_TRUE(all[2].hasSerial);
  EXPECT_EQ(all[2].serial, L"");
  EXPECT_EQ(all[4].serial, std::wstring(4, wchar_t(0xFFFF)));
  EXPECT_EQ(all[6].serial, L"X");
  EXPECT_EQ(all[0].release, 0x1203);
  EXPECT_EQ(all[2].release, 0x2001);
  EXPECT_EQ(all[6].release, 0x2001) << "the last release holds for the rest";
  EXPECT_EQ(all[0].path, standin_device_path(folder) + "-" + std::string(199, 'x') + "/" + std::string(100, 'x'));
  EXPECT_TRUE(std::filesystem::is_regular_file(all[0].path)) << "its names cut into folders";
}

// Without a folder named, the device nodes lie in a folder of the process's own.
TEST_F(Standin, DeviceNodesInAFolderOfItsOwn) {
  // With no environment given, one controller is listed, which is two entries.
  ASSERT_TRUE(standin_restart({}));
  std::vector<TEntry> all = entries(0x04D8, 0xFFEF);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(std::filesystem::path(all[0].path).filename(), "qdxsim0");
  EXPECT_TRUE(std::filesystem::is_regular_file(all[0].path));
}

TEST_F(Standin, NoControllerNoEntry) {
  ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_COUNT", "0"}}, false));
  // With no controllers, the list is null and controller 0's path cannot be opened.
  EXPECT_EQ(hid_enumerate(0x04D8, 0xFFEF), nullptr);
  EXPECT_EQ(hid_open_path(standin_device_path(folder).c_str()), nullptr);
}

TEST_F(Standin, OpensEachControllerOnlyOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string path = standin_device_path(folder);
  EXPECT_EQ(hid_open_path(path.c_str()), nullptr) << "held by the first handle";
  EXPECT_NE(hid_error(nullptr), nullptr);
  hid_close(dev);
  dev = hid_open_path(path.c_str());
  EXPECT_NE(dev, nullptr) << "free again after the close";
  EXPECT_EQ(hid_open_path("/dev/hidraw0"), nullptr);
  EXPECT_EQ(hid_open_path(nullptr), nullptr);
}

TEST_F(Standin, OpenFaultsCountTheOpens) {
  // Open faults count every open from 1, failed ones included. Open 1 fails, open 2 succeeds, open
  // 3 fails.
  ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_FAULTS", "open_fail:1,open_fail:3"}}, false));
  const std::string path = standin_device_path(folder);
  EXPECT_EQ(hid_open_path(path.c_str()), nullptr);
  dev = hid_open_path(path.c_str());
  ASSERT_NE(dev, nullptr);
  hid_close(dev);
  dev = hid_open_path(path.c_str());
  EXPECT_EQ(dev, nullptr);
}

// Index 4 reads QDXSIM_FW_DATE and index 5 reads QDXSIM_FW_SIGNATURE. Unset, each has a default.
// "@missing" makes the call return -1, while "" succeeds with an empty string, and "@ffff" gives
// four 0xFFFF characters.
TEST_F(Standin, FirmwareStringDescriptors) {
  const struct {
    const char* date;
    const char* signature;
    int result4, result5;
    std::wstring text4, text5;
  } cases[] = {
      {nullptr, nullptr, 0, 0, L"2024-03-18 stand-in build", L"QDXSIM-SIGNATURE"},
      {"@missing", "", -1, 0, L"", L""},
      {"@ffff", "@missing", 0, -1, std::wstring(4, wchar_t(0xFFFF)), L""},
  };
  for (const auto& c : cases) {
    TStandinEnv env;
    if (c.date) env.emplace_back("QDXSIM_FW_DATE", c.date);
    if (c.signature) env.emplace_back("QDXSIM_FW_SIGNATURE", c.signature);
    TearDown();
    ASSERT_NO_FATAL_FAILURE(Start(env));
    wchar_t text[300] = L"";
    EXPECT_EQ(hid_get_indexed_string(dev, 4, text, 300), c.result4);
    if (c.result4 == 0) {
      EXPECT_EQ(std::wstring(text), c.text4);
    }
    EXPECT_EQ(hid_get_indexed_string(dev, 5, text, 300), c.result5);
    if (c.result5 == 0) {
      EXPECT_EQ(std::wstring(text), c.text5);
    }
  }
  // Five wide characters hold four characters plus the terminator, so serial QDXSIM0001 comes back
  // as "QDXS".
  wchar_t shortText[5];
  EXPECT_EQ(hid_get_indexed_string(dev, 3, shortText, 5), 0);
  EXPECT_EQ(std::wstring(shortText), L"QDXS") << "cut to the buffer";
  // Index 9 is not a descriptor, and a null buffer is refused.
  EXPECT_EQ(hid_get_indexed_string(dev, 9, shortText, 5), -1);
  EXPECT_EQ(hid_get_indexed_string(dev, 4, nullptr, 5), -1);
}

// On the stand-in's clock, which only sleeps move: "at once" stays within
// 100 ms however long a loaded machine holds the process up.
TEST_F(Standin, BlockingReadsNeverWaitPastTheBound) {
  // The read bound of 100 ms is played as a sleep on the virtual clock. An empty blocking read
  // therefore returns 0 after exactly that much virtual time. The upper check only catches a read
  // that never stops waiting.
  ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_READ_BOUND_MS", "100"}, {"QDXSIM_CLOCK", "virtual"}}));
  unsigned char report[64];
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(hid_read(dev, report, sizeof report), 0);
  EXPECT_GE(elapsed_ms(t0), 100u);
  EXPECT_LT(elapsed_ms(t0), 5000u);

  ASSERT_EQ(hid_write(dev, stop_packet, sizeof stop_packet), 64);
  t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(hid_read(dev, report, sizeof report), 64) << "the answer is there at once";
  EXPECT_LT(elapsed_ms(t0), 100u);
  EXPECT_EQ(report[1], 20);

  // In non-blocking mode, and with a zero timeout, an empty queue returns 0 without waiting.
  ASSERT_EQ(hid_set_nonblocking(dev, 1), 0);
  t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(hid_read(dev, report, sizeof report), 0);
  EXPECT_EQ(hid_read_timeout(dev, report, sizeof report, 0), 0);
  EXPECT_LT(elapsed_ms(t0), 100u);
}

// QDXSIM_CLOCK=virtual: the process's monotonic clock moves by its sleeps
// alone, and switched off it runs on from there, never back.
TEST_F(Standin, ItsClockMovesBySleepsAloneAndNeverGoesBack) {
  ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_CLOCK", "virtual"}}, false));
  const auto t0 = std::chrono::steady_clock::now();
  // On the virtual clock this sleep returns at once and moves the clock by exactly 100 s, so the
  // difference is exact.
  std::this_thread::sleep_for(std::chrono::seconds(100));
  const auto t1 = std::chrono::steady_clock::now();
  EXPECT_EQ(t1 - t0, std::chrono::seconds(100));
  // Restarting without the virtual clock switches it off. The clock then carries on from t1 rather
  // than dropping back to real time.
  ASSERT_NO_FATAL_FAILURE(Start({}, false));
  EXPECT_GE(std::chrono::steady_clock::now(), t1);
}

// Standard output on a pipe whose reader goes after a pause in real time,
// taken by another thread; the test's own output comes back at the end.
class TOutputReaderGoesLater {
 public:
  // stdout is flushed first so that output already buffered reaches the real stdout, not the pipe.
  // If pipe fails, saved stays -1 and nothing is redirected or restored. The write end is closed
  // after dup2, which leaves stdout as the pipe's only writer.
  explicit TOutputReaderGoesLater(int ms) {
    std::fflush(stdout);
    int ends[2];
    if (pipe(ends) != 0) return;
    saved = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    reader = std::thread([this, ms, end = ends[0]] {
      // A poll on no descriptors waits in real time because the virtual clock only replaces
      // sleeps.
      poll(nullptr, 0, ms);  // a real pause: the stand-in's clock plays sleeps, not polls
      gone = true;
      close(end);
    });
  }
  // The join comes before stdout is restored, so the reader's close has always happened by then.
  ~TOutputReaderGoesLater() {
    if (reader.joinable()) reader.join();
    if (saved < 0) return;
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  bool Gone() const { return gone; }

 private:
  int saved = -1;
  // Set on the reader thread and read on the test thread.
  std::atomic<bool> gone{false};
  std::thread reader;
};

// On the stand-in's clock a held open or write still waits for the output's
// reader, which goes in real time: the step goes on only once it has gone.
TEST_F(Standin, AHeldStepWaitsForTheOutputsReaderOnEitherClock) {
  const struct {
    const char* fault;
    bool write;
  } cases[] = {{"hold_open:1", false}, {"hold_write:1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    TearDown();
    ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_FAULTS", c.fault}, {"QDXSIM_CLOCK", "virtual"}}, false));
    bool readerGone = false;
    int written = 0;
    {
      // The reader leaves after 1000 ms of real time.
      const TOutputReaderGoesLater output(1000);
      dev = hid_open_path(standin_device_path(folder).c_str());
      if (dev && c.write) written = hid_write(dev, stop_packet, sizeof stop_packet);
      // Read while stdout is still redirected, before the destructor joins the reader.
      readerGone = output.Gone();
    }
    ASSERT_NE(dev, nullptr);
    if (c.write) {
      EXPECT_EQ(written, 64);
    }
    EXPECT_TRUE(readerGone) << "the step went on while the output still had its reader";
  }
}

TEST_F(Standin, RecordsWhatItReceivedAndDumpsTheFlash) {
  // Start() opens dev, so the record begins with enumerate and open.
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(hid_set_nonblocking(dev, 1), 0);
  ASSERT_EQ(hid_write(dev, stop_packet, sizeof stop_packet), 64);
  unsigned char report[64];
  ASSERT_EQ(hid_read(dev, report, sizeof report), 64);
  hid_close(dev);
  dev = nullptr;

  std::vector<TRecordLine> record = Record();
  std::vector<std::string> events;
  for (const TRecordLine& line : record) events.push_back(line.event);
  EXPECT_EQ(events, (std::vector<std::string>{"enumerate", "open", "nonblocking", "write", "mode", "report", "close"}));
  // An open line holds the controller, the outcome and the path. A write line holds the byte count
  // second and the bytes in hex third.
  EXPECT_EQ(record[1].fields, (std::vector<std::string>{"0", "ok", standin_device_path(folder)}));
  EXPECT_EQ(record[3].fields.at(1), "64");
  EXPECT_EQ(standin_hex(record[3].fields.at(2)), TBytes(stop_packet, stop_packet + 64));
  // The mode line holds controller 0 and 48, the stop packet's third byte.
  EXPECT_EQ(record[4].fields, (std::vector<std::string>{"0", "48"}));
  EXPECT_EQ(standin_hex(record[5].fields.at(1)), TBytes(report, report + 64));

  const TBytes flash = testkit::ReadBytes(FlashFile());
  // After this session the flash file is 0x20000 bytes, each 0xFF.
  EXPECT_EQ(flash, TBytes(0x20000, 0xFF));
}

TEST_F(Standin, FailedWritesAreRecordedAndNotAnswered) {
  // write_fail:2 fails the second write.
  ASSERT_NO_FATAL_FAILURE(Start({{"QDXSIM_FAULTS", "write_fail:2"}}));
  ASSERT_EQ(hid_set_nonblocking(dev, 1), 0);
  unsigned char report[64];
  const unsigned char tooLong[65] = {2};
  EXPECT_EQ(hid_write(dev, stop_packet, 64), 64);
  // A failed write gets no answer. Writes of 65 bytes and writes from a null buffer are refused as
  // well, so only the first write yields a report.
  EXPECT_EQ(hid_write(dev, stop_packet, 64), -1);
  EXPECT_EQ(hid_write(dev, tooLong, sizeof tooLong), -1);
  EXPECT_EQ(hid_write(dev, nullptr, 64), -1);
  EXPECT_EQ(hid_read(dev, report, sizeof report), 64);
  EXPECT_EQ(hid_read(dev, report, sizeof report), 0) << "only the first write was answered";
  std::vector<TRecordLine> writes = standin_events(Record(), "write");
  // All four writes are recorded, refused ones included, each with its result.
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0].fields.at(1), "64");
  EXPECT_EQ(writes[1].fields.at(1), "-1");
}

TEST_F(Standin, NullHandlesAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Start({}, false));
  unsigned char report[64];
  wchar_t text[8];
  EXPECT_EQ(hid_read(nullptr, report, sizeof report), -1);
  EXPECT_EQ(hid_write(nullptr, report, sizeof report), -1);
  EXPECT_EQ(hid_set_nonblocking(nullptr, 1), -1);
  EXPECT_EQ(hid_get_indexed_string(nullptr, 4, text, 8), -1);
  EXPECT_EQ(hid_get_device_info(nullptr), nullptr);
  // hid_close returns nothing; the call only has to come back on a null handle.
  hid_close(nullptr);
}

}  // namespace
