/*
 * Keeps one controller model per configured controller, each reached at the path prefix plus its
 * index plus optional padding, and tracks which ones are held open or have vanished. Open, Close
 * and Write are the bus operations: Open and Write number every call, so the faults keyed by
 * ordinal (openFail, writeFail, vanishAt) pick out one exact call. A successful Open marks the
 * controller held and tells it the host is connected. Close, and DumpHeld at exit, write the
 * controller's flash to the configured flash path.
 */
#include "sim_world.h"

#include <cstring>
#include <utility>

const wchar_t* const SIM_MANUFACTURER = L"Tolvane";
const wchar_t* const SIM_PRODUCT = L"QDX controller stand-in";

namespace {

// A file name has at most 255 bytes: the padding is cut into folders.
constexpr size_t path_pad_part = 200;

}  // namespace

const wchar_t* sim_open_error(TSimOpen result) {
  switch (result) {
    case TSimOpen::Ok: return L"";
    case TSimOpen::NoDevice: return L"no such device";
    case TSimOpen::Refused: return L"open refused (stand-in fault)";
    case TSimOpen::Held: return L"device is held open by another handle";
    default: return L"device has vanished (stand-in fault)";
  }
}

std::string sim_path_pad(size_t length) {
  // Zero means no padding. Otherwise a "-" comes first and then length characters, each 200th a
  // "/": length 5 gives "-xxxxx".
  if (length == 0) return "";
  std::string pad = "-";
  for (size_t i = 1; i <= length; ++i) pad += i % path_pad_part == 0 ? '/' : 'x';
  return pad;
}

TSimWorld::TSimWorld(TSimConfig setup, const std::string& pathPrefix)
    : config(std::move(setup)), record(config.recordPath) {
  for (size_t i = 0; i < config.controllers.size(); ++i) {
    controllers.push_back(std::make_unique<TSimController>(config, static_cast<int>(i), record));
    paths.push_back(pathPrefix + std::to_string(i) + sim_path_pad(config.pathPad));
    held.push_back(false);
    gone.push_back(false);
  }
}

void TSimWorld::DumpHeld() const {
  for (size_t i = 0; i < controllers.size(); ++i) {
    if (held[i]) DumpFlash(i);
  }
}

int TSimWorld::Find(const char* path) const {
  // A null path falls through to -1.
  for (size_t i = 0; path && i < paths.size(); ++i) {
    if (paths[i] == path) return static_cast<int>(i);
  }
  return -1;
}

TSimOpen TSimWorld::Open(int index) {
  // Every open is counted before any check, so unknown paths and refused opens also take an
  // ordinal that openFail can name.
  ++opens;
  if (index < 0) return TSimOpen::NoDevice;
  if (config.faults.openFail.Contains(opens)) return TSimOpen::Refused;
  if (gone[index]) return TSimOpen::Gone;
  if (held[index]) return TSimOpen::Held;
  held[index] = true;
  controllers[index]->Connected(sim_now());
  return TSimOpen::Ok;
}

void TSimWorld::Close(int index) {
  held[index] = false;
  DumpFlash(static_cast<size_t>(index));
}

TSimWrite TSimWorld::Write(int index) {
  ++writes;
  // Writes are counted first; vanishAt 0 turns the fault off, the vanishing write itself is Lost,
  // and every later write fails because gone stays set.
  if (gone[index] || config.faults.deaf || config.faults.writeFail.Contains(writes)) return TSimWrite::Failed;
  if (config.faults.vanishAt != 0 && writes == config.faults.vanishAt) {
    gone[index] = true;
    return TSimWrite::Lost;
  }
  return TSimWrite::Delivered;
}

void TSimWorld::DumpFlash(size_t index) const {
  if (config.flashPath.empty()) return;
  std::string path = config.flashPath;
  // Controller 0 writes to the flash path itself, and the others add ".1", ".2" and so on.
  if (index > 0) path += "." + std::to_string(index);
  sim_write_flash(path, controllers[index]->Flash());
}
