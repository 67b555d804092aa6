// libwr_de: DE include text. An org directive at the start of every run of
// contiguous addresses and DE directives of up to 16 bytes.
#include "hex_text.h"
#include "run_writer.h"
#include "save_body.h"
#include "write_file.h"

namespace {

class TDEWriter final : public TRunWriter<TDEWriter> {
 private:
  friend class TRunWriter<TDEWriter>;

  bool StartRun(TLineFile& out, uint32_t address) {
    line_.Clear();
    return out.Print("\torg 0x%X\n\n", static_cast<unsigned>(address));
  }

  void AddBytes(const uint8_t* data, unsigned count) { line_.Add(data, count); }

  // The run goes on without a new org.
  bool LineFull(TLineFile& out, uint32_t) { return WriteLine(out); }

  bool WritePending(TLineFile& out) { return line_.IsEmpty() || WriteLine(out); }

  bool WriteLine(TLineFile& out) { return out.Write(line_.Take()); }

  TByteItemLine line_{"\tDE"};
};

}  // namespace

bool outplug_SaveBody(const char* fileName) { return outplug_WriteFileAs<TDEWriter>(fileName); }
