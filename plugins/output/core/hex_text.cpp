/*
 * Finishes the two line buffers. Line sets the lead right before the count and closes with the
 * checksum and a line end; Take turns the items into a line and empties it.
 */
#include "hex_text.h"

std::string_view THexRecord::Line(std::string_view lead, uint8_t count, uint8_t checksum) {
  if (lead.size() > LEAD_ROOM) lead = lead.substr(0, LEAD_ROOM);
  // A one-character lead ":" starts the line one character in, and the returned view begins there.
  char* const start = line_ + LEAD_ROOM - lead.size();
  std::memcpy(start, lead.data(), lead.size());
  outplug_PutHex(line_ + LEAD_ROOM, count);
  outplug_PutHex(line_ + length_, checksum);
  line_[length_ + 2] = '\n';
  return std::string_view(start, static_cast<size_t>(line_ + length_ + 3 - start));
}

TByteItemLine::TByteItemLine(std::string_view lead) {
  if (lead.size() > LEAD_ROOM) lead = lead.substr(0, LEAD_ROOM);
  std::memcpy(text_, lead.data(), lead.size());
  leadLength_ = lead.size();
  length_ = leadLength_;
}

std::string_view TByteItemLine::Take() {
  size_t length = length_;
  length_ = leadLength_;
  if (length > leadLength_)
    text_[length - 1] = '\n';
  else
    text_[length++] = '\n';  // the lead alone: room is left behind it
  return std::string_view(text_, length);
}
