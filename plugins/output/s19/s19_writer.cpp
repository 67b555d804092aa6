// libwr_s19: Motorola S-records. S3 data records of up to 16 bytes, an S5
// record count while it fits 16 bits, and an S7 end record.
#include "hex_text.h"
#include "run_writer.h"
#include "save_body.h"
#include "write_file.h"

namespace {

// `lead` is "S" and the type digit.
bool WriteRecord(TLineFile& out, std::string_view lead, THexRecord& record) {
  // The count covers the body and the checksum.
  const unsigned count = record.ByteCount() + 1;
  const uint8_t checksum = static_cast<uint8_t>(~(count + record.Sum()));
  return out.Write(record.Line(lead, static_cast<uint8_t>(count), checksum));
}

class TS19Writer final : public TRunWriter<TS19Writer> {
 private:
  friend class TRunWriter<TS19Writer>;

  bool StartRun(TLineFile&, uint32_t address) {
    OpenRecord(address);
    return true;
  }

  void AddBytes(const uint8_t* data, unsigned count) { record_.AddData(data, count); }

  // A full record is followed at once by one at the next address, which a
  // jump or the end of the stream writes even when it got no data.
  bool LineFull(TLineFile& out, uint32_t nextAddress) {
    if (!WriteDataRecord(out)) return false;
    OpenRecord(nextAddress);
    return true;
  }

  bool WritePending(TLineFile& out) { return !record_.IsOpen() || WriteDataRecord(out); }

  bool WriteTrailer(TLineFile& out) {
    THexRecord record;
    if (s3Count_ <= 0xFFFF) {
      record.Open();
      record.AddField16(static_cast<uint16_t>(s3Count_));
      if (!WriteRecord(out, "S5", record)) return false;
    }
    record.Open();
    record.AddField32(0);
    return WriteRecord(out, "S7", record);
  }

  void OpenRecord(uint32_t address) {
    record_.Open();
    record_.AddField32(address);
  }

  bool WriteDataRecord(TLineFile& out) {
    record_.Close();
    ++s3Count_;
    return WriteRecord(out, "S3", record_);
  }

  THexRecord record_;
  uint32_t s3Count_ = 0;
};

}  // namespace

bool outplug_SaveBody(const char* fileName) { return outplug_WriteFileAs<TS19Writer>(fileName); }
