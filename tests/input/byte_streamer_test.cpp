// The image behind the stream reader routines: bytes appended in file order,
// then sorted, with every repeated address found and every copy served.
#include "bsif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

struct TAppend {
  uint32_t address;
  std::vector<uint8_t> bytes;
};

struct TImageCase {
  const char* name;
  std::vector<TAppend> appends;
  bool unique;
  // Every byte served, in the order served: by address, the copies of an
  // address in file order.
  std::vector<std::pair<uint32_t, uint8_t>> image;
};

using TServed = std::vector<std::pair<uint32_t, uint8_t>>;

void PrintTo(const TImageCase& row, std::ostream* out) { *out << row.name; }

class TTestStreamer : public TByteStreamer {
 public:
  using TByteStreamer::Clear;
  using TByteStreamer::SortByAddress;

  void AppendAll(const std::vector<TAppend>& appends) {
    for (const auto& append : appends) {
      if (append.bytes.size() == 1)
        Append({append.address, append.bytes[0]});
      else
        Append(append.address, append.bytes.data(), append.bytes.size());
    }
  }
  // The walk from a rewind to the end, which then stays put.
  TServed Walk() {
    TServed served;
    for (bool more = GetFirstByte(); more; more = GetNextByte())
      served.emplace_back(GetCurrentByteAddress(), GetCurrentByteData());
    EXPECT_FALSE(GetNextByte());
    EXPECT_EQ(GetCurrentByteAddress(), 0u);
    EXPECT_EQ(GetCurrentByteData(), 0u);
    return served;
  }
};

const TImageCase imageCases[] = {
    {"ContiguousRecords", {{0x10, {1, 2}}, {0x12, {3}}}, true, {{0x10, 1}, {0x11, 2}, {0x12, 3}}},
    {"TouchingRecordsOutOfOrder", {{0x12, {3}}, {0x10, {1, 2}}}, true, {{0x10, 1}, {0x11, 2}, {0x12, 3}}},
    {"Gaps", {{0x30, {3}}, {0x10, {1}}, {0x20, {2}}}, true, {{0x10, 1}, {0x20, 2}, {0x30, 3}}},
    {"OverlapInsideARecord",
     {{0x10, {1, 2, 3, 4}}, {0x12, {5}}},
     false,
     {{0x10, 1}, {0x11, 2}, {0x12, 3}, {0x12, 5}, {0x13, 4}}},
    {"SameStartOtherLength", {{0x10, {1, 2}}, {0x10, {3}}}, false, {{0x10, 1}, {0x10, 3}, {0x11, 2}}},
    {"RepeatedAfterAGap", {{0x10, {1}}, {0x40, {2}}, {0x10, {1}}}, false, {{0x10, 1}, {0x10, 1}, {0x40, 2}}},
    {"AddressesWrapAtTheTop", {{0xFFFFFFFE, {1, 2, 3}}}, true, {{0, 3}, {0xFFFFFFFE, 1}, {0xFFFFFFFF, 2}}},
    {"TopThenZeroAreNotContiguous", {{0xFFFFFFFF, {1}}, {0, {2}}}, true, {{0, 2}, {0xFFFFFFFF, 1}}},
    {"NothingAppended", {{0x10, {}}}, true, {}},
    // The repeat is a run of its own, which the next record extends.
    {"OneRecordRepeated",
     {{0x10, {1, 2}}, {0x12, {3, 4}}, {0x12, {3, 4}}, {0x14, {5}}},
     false,
     {{0x10, 1}, {0x11, 2}, {0x12, 3}, {0x12, 3}, {0x13, 4}, {0x13, 4}, {0x14, 5}}},
    {"RunsPartlyOverlapping",
     {{0x10, {1, 2, 3}}, {0x12, {4, 5, 6}}},
     false,
     {{0x10, 1}, {0x11, 2}, {0x12, 3}, {0x12, 4}, {0x13, 5}, {0x14, 6}}},
    {"LaterRecordStartsLower",
     {{0x12, {1, 2}}, {0x10, {3, 4, 5, 6}}},
     false,
     {{0x10, 3}, {0x11, 4}, {0x12, 1}, {0x12, 5}, {0x13, 2}, {0x13, 6}}},
    {"ByteHeldThreeTimes",
     {{0x10, {1, 2, 3}}, {0x11, {4}}, {0x11, {5}}},
     false,
     {{0x10, 1}, {0x11, 2}, {0x11, 4}, {0x11, 5}, {0x12, 3}}},
    {"OverlapAtTheTop",
     {{0xFFFFFFFC, {1, 2, 3, 4}}, {0xFFFFFFFE, {5, 6, 7}}},
     false,
     {{0, 7}, {0xFFFFFFFC, 1}, {0xFFFFFFFD, 2}, {0xFFFFFFFE, 3}, {0xFFFFFFFE, 5}, {0xFFFFFFFF, 4}, {0xFFFFFFFF, 6}}},
    {"OverlapsApartAndTouching",
     {{0x30, {7, 8}}, {0x10, {1, 2}}, {0x11, {3}}, {0x20, {4, 5, 6}}, {0x22, {9}}},
     false,
     {{0x10, 1}, {0x11, 2}, {0x11, 3}, {0x20, 4}, {0x21, 5}, {0x22, 6}, {0x22, 9}, {0x30, 7}, {0x31, 8}}},
};

class ByteStreamerImages : public testing::TestWithParam<TImageCase> {};

TEST_P(ByteStreamerImages, SortAndServe) {
  const auto& row = GetParam();
  TTestStreamer image;
  image.Clear(16);
  image.AppendAll(row.appends);
  EXPECT_EQ(image.SortByAddress(), row.unique);
  EXPECT_EQ(image.Walk(), row.image);
}

INSTANTIATE_TEST_SUITE_P(Images, ByteStreamerImages, testing::ValuesIn(imageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte of the appends, sorted by address with a stable sort: what the
// walk must serve.
TServed referenceImage(const std::vector<TAppend>& appends) {
  TServed bytes;
  for (const auto& append : appends)
    for (size_t k = 0; k < append.bytes.size(); ++k)
      bytes.emplace_back(append.address + static_cast<uint32_t>(k), append.bytes[k]);
  std::stable_sort(bytes.begin(), bytes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return bytes;
}

// Random records in two small windows, one at the top of the address space,
// from a few (mostly apart or touching) to many (piled up).
TEST(ByteStreamerOverlaps, ServeLikeAStableSortOfEveryByte) {
  std::mt19937 random(23);
  for (int round = 0; round < 400; ++round) {
    const uint32_t window = 8u << (round % 5);
    const int records = 1 + static_cast<int>(random() % (round % 4 == 3 ? 200 : 12));
    std::vector<TAppend> appends;
    for (int r = 0; r < records; ++r) {
      TAppend append{static_cast<uint32_t>(random() % window), std::vector<uint8_t>(1 + random() % 9)};
      if (random() % 3 == 0) append.address -= window;
      for (auto& byte : append.bytes) byte = static_cast<uint8_t>(random());
      appends.push_back(append);
    }
    const TServed expected = referenceImage(appends);
    bool unique = true;
    for (size_t i = 1; i < expected.size(); ++i)
      if (expected[i].first == expected[i - 1].first) unique = false;

    TTestStreamer image;
    image.AppendAll(appends);
    ASSERT_EQ(image.SortByAddress(), unique) << "round " << round;
    // A rewind in the middle of the walk starts it afresh.
    if (image.GetFirstByte())
      for (size_t steps = random() % expected.size(); steps > 0; --steps) image.GetNextByte();
    ASSERT_EQ(image.Walk(), expected) << "round " << round;
  }
}

TEST(ByteStreamerWalk, ServesFileOrderUntilSorted) {
  TTestStreamer image;
  image.Append({0x20, 2});
  image.Append({0x10, 1});
  ASSERT_TRUE(image.GetFirstByte());
  EXPECT_EQ(image.GetCurrentByteAddress(), 0x20u);
  ASSERT_TRUE(image.GetNextByte());
  EXPECT_EQ(image.GetCurrentByteAddress(), 0x10u);
  EXPECT_FALSE(image.GetNextByte());
}

TEST(ByteStreamerWalk, ClearDropsImageAndPosition) {
  TTestStreamer image;
  image.Append({0x20, 2});
  ASSERT_TRUE(image.GetFirstByte());
  image.Clear();
  EXPECT_FALSE(image.GetNextByte());
  EXPECT_EQ(image.GetCurrentByteAddress(), 0u);
  EXPECT_EQ(image.GetCurrentByteData(), 0u);
  EXPECT_FALSE(image.GetFirstByte());
}

}  // namespace
