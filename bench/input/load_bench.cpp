// input_load_bench <format> <file> [--no-walk] [--repeated]: loads a file
// through the input plug-in of <format> ("s19" or "ihex") as a consumer
// does, by file name and function name, walks every byte (unless told not
// to), and prints the count, a sum over addresses and data, the time of each
// phase and the peak memory of the process. With --repeated the file holds a
// repeated address: LoadFile must answer false, and what it serves is walked.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_plugins.h"

namespace {

// LoadFile of a file with a repeated address: it must answer false.
bool loadRepeated(void* module, const char* path) {
  auto loadFile = reinterpret_cast<bool (*)(const char*)>(dlsym(module, "LoadFile"));
  if (loadFile == nullptr || loadFile(path)) {
    fprintf(stderr, "%s: LoadFile did not refuse the repeated address\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool walk = true, repeated = false, usable = argc >= 3;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--no-walk")
      walk = false;
    else if (option == "--repeated")
      repeated = true;
    else
      usable = false;
  }
  if (!usable) {
    fprintf(stderr, "usage: input_load_bench <s19|ihex> <file> [--no-walk] [--repeated]\n");
    return 2;
  }
  void* module = bench_LoadPlugin(std::string("librd_") + argv[1] + ".so");
  if (module == nullptr) return 2;
  auto first = reinterpret_cast<bool (*)()>(dlsym(module, "GetFirstByte"));
  auto next = reinterpret_cast<bool (*)()>(dlsym(module, "GetNextByte"));
  auto address = reinterpret_cast<uint32_t (*)()>(dlsym(module, "GetCurrentByteAddress"));
  auto data = reinterpret_cast<uint8_t (*)()>(dlsym(module, "GetCurrentByteData"));
  if (!first || !next || !address || !data) {
    fprintf(stderr, "librd_%s.so lacks a stream reader routine\n", argv[1]);
    return 2;
  }
  const auto start = bench_Clock::now();
  if (repeated ? !loadRepeated(module, argv[2]) : !bench_LoadFile(module, argv[2])) return 1;
  const auto loaded = bench_Clock::now();
  uint64_t count = 0, sum = 0;
  for (bool more = walk && first(); more; more = next()) {
    sum += address();
    sum += data();
    ++count;
  }
  const auto walked = bench_Clock::now();
  struct rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  printf("%llu bytes, sum %llu, load %.1f ms, walk %.1f ms, peak %ld KiB\n", static_cast<unsigned long long>(count),
         static_cast<unsigned long long>(sum), bench_Ms(loaded - start), bench_Ms(walked - loaded), usage.ru_maxrss);
  return 0;
}
