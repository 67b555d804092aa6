#pragma once
// Bounded buffers in which the file writers build a whole line byte by
// byte, so that each line costs one write. What is done a byte is defined
// here, to compile inline into each writer's walk.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// "00" to "FF": the two uppercase hex digits of every byte, at 2 * byte.
struct THexPairs {
  char text[2 * 256];
};

constexpr THexPairs MakeHexPairs() {
  const char digits[] = "0123456789ABCDEF";
  THexPairs pairs{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    pairs.text[2 * byte] = digits[byte >> 4];
    pairs.text[2 * byte + 1] = digits[byte & 0x0F];
  }
  return pairs;
}

inline constexpr THexPairs HEX_PAIRS = MakeHexPairs();

inline void outplug_PutHex(char* at, uint8_t byte) { std::memcpy(at, HEX_PAIRS.text + 2 * byte, 2); }

// A record line: a lead of at most two characters (":" or "S3"), the count,
// the body as two uppercase hex digits a byte, the checksum and a line end.
// Keeps the sum of the body's bytes for the checksum and the count of its
// data bytes.
class THexRecord {
 public:
  // Starts an empty record.
  void Open() {
    length_ = BODY_START;
    sum_ = 0;
    dataCount_ = 0;
    open_ = true;
  }
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }

  // A byte of the address or type fields: in the body and the sum.
  void AddField(uint8_t byte) {
    if (length_ + 2 > BODY_END) return;  // cannot happen with 16 data bytes
    outplug_PutHex(line_ + length_, byte);
    length_ += 2;
    sum_ = static_cast<uint8_t>(sum_ + byte);
  }
  // A data byte: also counted.
  void AddData(uint8_t byte) {
    AddField(byte);
    ++dataCount_;
  }
  // `count` data bytes, in locals so that the stores of the text do not
  // make the compiler fetch the record's state again.
  void AddData(const uint8_t* data, unsigned count) {
    if (2 * count > BODY_END - length_) return;  // cannot happen with 16 data bytes
    char* at = line_ + length_;
    uint8_t sum = sum_;
    for (unsigned i = 0; i < count; ++i) {
      outplug_PutHex(at + 2 * i, data[i]);
      sum = static_cast<uint8_t>(sum + data[i]);
    }
    length_ += 2 * count;
    sum_ = sum;
    dataCount_ += count;
  }
  // Big-endian, as the records carry their addresses.
  void AddField32(uint32_t value) {
    AddField16(static_cast<uint16_t>(value >> 16));
    AddField16(static_cast<uint16_t>(value));
  }
  void AddField16(uint16_t value) {
    AddField(static_cast<uint8_t>(value >> 8));
    AddField(static_cast<uint8_t>(value));
  }

  unsigned ByteCount() const { return static_cast<unsigned>((length_ - BODY_START) / 2); }
  uint8_t Sum() const { return sum_; }
  unsigned DataCount() const { return dataCount_; }

  // The whole line, valid until the record changes.
  std::string_view Line(std::string_view lead, uint8_t count, uint8_t checksum);

 private:
  // Room for the lead and the count before the body.
  static constexpr size_t LEAD_ROOM = 2;
  static constexpr size_t BODY_START = LEAD_ROOM + 2;
  // 4 address bytes, a type byte and 16 data bytes at the most.
  static constexpr size_t BODY_END = BODY_START + 2 * 21;

  char line_[BODY_END + 3] = "";
  size_t length_ = BODY_START;
  uint8_t sum_ = 0;
  unsigned dataCount_ = 0;
  bool open_ = false;
};

// A line of a data directive: a lead (e.g. "\tDE") and items " 0xHH,", the
// last without its comma.
class TByteItemLine {
 public:
  // `lead` of at most 8 characters.
  explicit TByteItemLine(std::string_view lead);

  // The items of `count` bytes; a line holds 16.
  void Add(const uint8_t* data, unsigned count) {
    if (ITEM_LENGTH * count > sizeof text_ - length_) return;  // cannot happen with 16 items
    char* item = text_ + length_;
    for (unsigned i = 0; i < count; ++i, item += ITEM_LENGTH) {
      std::memcpy(item, " 0x", 3);
      outplug_PutHex(item + 3, data[i]);
      item[5] = ',';
    }
    length_ += ITEM_LENGTH * count;
  }
  bool IsEmpty() const { return length_ == leadLength_; }
  // The line with a line end in place of the last comma; the line is empty
  // afterwards, the text stays valid until the next Add.
  std::string_view Take();
  void Clear() { length_ = leadLength_; }

 private:
  static constexpr size_t LEAD_ROOM = 8;
  static constexpr size_t ITEM_LENGTH = 6;

  char text_[LEAD_ROOM + 16 * ITEM_LENGTH] = "";
  size_t leadLength_ = 0;
  size_t length_ = 0;
};
