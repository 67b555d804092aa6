/*
 * Holds an image as runs of consecutive addresses over one byte buffer, and walks it. Append grows
 * the last run while the addresses continue, and opens a new run otherwise. SortByAddress orders
 * the runs. Where runs overlap, CutOverlaps hands each cluster to CutCluster, which replaces it
 * with pieces held once and with groups whose copy indexes go to `copies`. A walk starts at
 * GetFirstByte. GetNextByte moves within a run and leaves it through StepPastRun, which serves
 * every copy of a group's address before the next address.
 */
#include "bsif.h"

#include <algorithm>
#include <new>

namespace {

template <typename Run>
bool sortByAddr(const Run& a, const Run& b) {
  return a.address < b.address;
}

}  // namespace

const uint8_t TByteStreamer::NO_DATA = 0;

TByteStreamer::TByteStreamer() { Unsettle(); }

void TByteStreamer::Clear(size_t expectedBytes) {
  data = {};
  runs = {};
  copies = {};
  run = NOT_REWOUND;
  Unsettle();
  try {
    data.reserve(expectedBytes);
  } catch (const std::bad_alloc&) {
    // Only a hint: the buffer then grows as bytes come.
  }
}

void TByteStreamer::Append(uint32_t address, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  // For example, 3 bytes at 0xFFFFFFFE reach 2^32 + 1, so they go in one at a time, at 0xFFFFFFFE,
  // 0xFFFFFFFF and 0. Two bytes there end exactly at 2^32 and stay one run.
  if (uint64_t{address} + count > uint64_t{UINT32_MAX} + 1 || count > UINT32_MAX) {
    // The addresses wrap: byte by byte.
    for (size_t k = 0; k < count; ++k) Append({address + static_cast<uint32_t>(k), bytes[k]});
    return;
  }
  if (!Continues(address, count)) runs.push_back({address, 0, data.size()});
  runs.back().length += static_cast<uint32_t>(count);
  data.insert(data.end(), bytes, bytes + count);
}

bool TByteStreamer::Settle() {
  if (run >= runs.size()) {
    Unsettle();
    return false;
  }
  const TRun& whole = runs[run];
  address = whole.address;
  // The top bit of `first` marks a group; the walk begins at the first copy of the group's first
  // address.
  if (whole.first & GROUP) {
    group = copies.data() + (whole.first & ~GROUP);
    copy = group + 1;
    offset = 0;
    SetGroupByte();
  } else {
    group = nullptr;
    position = data.data() + whole.first;
    runEnd = position + whole.length;
  }
  return true;
}

void TByteStreamer::Unsettle() {
  position = &NO_DATA;
  runEnd = position;
  address = 0;
  group = nullptr;
}

void TByteStreamer::SetGroupByte() {
  position = data.data() + *copy + offset;
  runEnd = position + 1;
}

bool TByteStreamer::StepPastRun() {
  if (run >= runs.size()) return false;
  if (group != nullptr) {
    // Once all copies are served, the walk goes back to the first copy, one address on. Two copies
    // over 3 addresses thus yield 6 bytes, each address twice in a row.
    if (++copy == group + 1 + *group) {
      copy = group + 1;
      ++offset;
      ++address;
    }
    if (offset < runs[run].length) {
      SetGroupByte();
      return true;
    }
  }
  ++run;
  return Settle();
}

bool TByteStreamer::SortByAddress() {
  const auto order = [](const TRun& a, const TRun& b) { return sortByAddr(a, b); };
  // Most files are written in address order already.
  if (!std::is_sorted(runs.begin(), runs.end(), order)) std::sort(runs.begin(), runs.end(), order);
  bool unique = true;
  // The runs are sorted by start, so if a run overlaps any earlier one, it also overlaps the run
  // just after that earlier one.
  for (size_t i = 1; i < runs.size(); ++i)
    if (runs[i].address < runs[i - 1].End()) unique = false;
  if (!unique) CutOverlaps();
  return unique;
}

void TByteStreamer::CutOverlaps() {
  std::vector<TRun> pieces;
  pieces.reserve(runs.size());
  // A cluster takes runs while they start before the furthest end so far; runs that only touch
  // stay apart.
  for (size_t begin = 0; begin < runs.size();) {
    uint64_t end = runs[begin].End();
    size_t next = begin + 1;
    for (; next < runs.size() && runs[next].address < end; ++next) end = std::max(end, runs[next].End());
    if (next - begin == 1)
      pieces.push_back(runs[begin]);
    else
      CutCluster(begin, next, pieces);
    begin = next;
  }
  runs.swap(pieces);
}

void TByteStreamer::CutCluster(size_t begin, size_t end, std::vector<TRun>& pieces) {
  // Where each run ends, soonest first.
  std::vector<std::pair<uint64_t, size_t>> ends;
  ends.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) ends.emplace_back(runs[i].End(), i);
  std::sort(ends.begin(), ends.end());
  // The runs that hold the stretch at `at`, in file order: their bytes lie in
  // `data` in the order they were appended. They leave and join in batches,
  // so that thousands of copies of one address cost no quadratic time.
  const auto fileOrder = [this](size_t a, size_t b) { return runs[a].first < runs[b].first; };
  std::vector<size_t> holders;
  std::vector<char> ended(end - begin);
  size_t starting = begin;
  auto ending = ends.begin();
  // Take run A at 0 with 4 bytes, from data index 0, and run B at 2 with 4 bytes, from index 4.
  // Addresses 0-1 come from A alone at first 0. Addresses 2-3 become a group whose copies entry is
  // 2, 2, 4. Addresses 4-5 come from B alone at first 6. After that both runs have ended, and the
  // loop stops.
  uint64_t at = runs[begin].address;
  while (ending != ends.end()) {
    if (ending->first == at) {
      for (; ending != ends.end() && ending->first == at; ++ending) ended[ending->second - begin] = 1;
      holders.erase(std::remove_if(holders.begin(), holders.end(), [&](size_t h) { return ended[h - begin]; }),
                    holders.end());
    }
    const size_t held = holders.size();
    for (; starting < end && runs[starting].address == at; ++starting) holders.push_back(starting);
    std::sort(holders.begin() + held, holders.end(), fileOrder);
    // The newcomers need merging only when the first of them comes before the last older holder in
    // file order.
    if (held > 0 && held < holders.size() && fileOrder(holders[held], holders[held - 1]))
      std::inplace_merge(holders.begin(), holders.begin() + held, holders.end(), fileOrder);
    if (holders.empty()) break;  // past the cluster's last address
    uint64_t to = ending->first;
    if (starting < end) to = std::min<uint64_t>(to, runs[starting].address);
    const auto length = static_cast<uint32_t>(to - at);
    const auto firstByte = [&](size_t holder) {
      return runs[holder].first + static_cast<size_t>(at - runs[holder].address);
    };
    if (holders.size() == 1) {
      pieces.push_back({static_cast<uint32_t>(at), length, firstByte(holders[0])});
    } else {
      pieces.push_back({static_cast<uint32_t>(at), length, GROUP | copies.size()});
      copies.push_back(holders.size());
      for (size_t holder : holders) copies.push_back(firstByte(holder));
    }
    at = to;
  }
}
