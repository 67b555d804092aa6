#pragma once
// The shape all file formats share: the stream is cut into runs of
// contiguous addresses (the address after 0xFFFFFFFF is 0), and each run
// into lines of at most 16 bytes. A format `Format` derives from
// TRunWriter<Format> and says what starting a run, the bytes of a line, a
// full line, the pending rest and the trailer write:
//   bool StartRun(TLineFile& out, uint32_t address);  // at the first byte and every jump,
//                                                     // once the pending line is written
//   void AddBytes(const uint8_t* data, unsigned count);  // the bytes since the last call,
//                                                        // right before LineFull or WritePending
//   bool LineFull(TLineFile& out, uint32_t nextAddress);  // after the 16th byte of a line;
//                                                         // the run goes on at `nextAddress`
//   bool WritePending(TLineFile& out);  // before a jump and at the end of the stream
//   bool WriteTrailer(TLineFile& out);  // optional: nothing by default
// Each false when a write failed; the save stops there.
//
// The hooks are bound at compile time, and the walk keeps its state in
// locals: a byte costs the producer's three routines and a few
// instructions, and the format's work is done a line at a time.
#include <cstdint>

#include "bound_routines.h"
#include "line_file.h"

template <typename Format>
class TRunWriter {
 public:
  static constexpr unsigned BYTES_PER_LINE = 16;

  // The file writers' walk (see write_file.h).
  bool Write(TLineFile& out, const TStreamReaderRoutines& bound) {
    // Copied, so that the calls need not fetch them again.
    const TStreamReaderRoutines routines = bound;
    // A producer that has emptied since the check leaves an empty file.
    if (!routines.firstByte()) return true;
    uint8_t line[BYTES_PER_LINE];
    unsigned count = 0;
    uint32_t address = routines.address();
    for (;;) {
      // A run starts: at the first byte and at every jump.
      if (!WriteCollected(out, line, count) || !Self().StartRun(out, address)) return false;
      uint32_t expected = address;
      count = 0;
      do {
        line[count] = routines.data();
        ++expected;
        if (++count == BYTES_PER_LINE) {
          Self().AddBytes(line, count);
          count = 0;
          if (!Self().LineFull(out, expected)) return false;
        }
        if (!routines.nextByte()) return WriteCollected(out, line, count) && Self().WriteTrailer(out);
        address = routines.address();
      } while (address == expected);
    }
  }

 protected:
  TRunWriter() = default;
  bool WriteTrailer(TLineFile&) { return true; }

 private:
  Format& Self() { return static_cast<Format&>(*this); }

  bool WriteCollected(TLineFile& out, const uint8_t* line, unsigned count) {
    if (count > 0) Self().AddBytes(line, count);
    return Self().WritePending(out);
  }
};
