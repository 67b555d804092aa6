// The program under test reads GetTickCount and waits with Sleep. On the
// virtual clock its own modules (the exe and the plug-ins beside it, not the
// system's) reach the stand-in instead, through their import tables as the
// loader filled them: the counterpart of the preloaded clock on Linux. The
// binaries stay unchanged; only the addresses the loader wrote in memory are
// replaced.
#include "clock_imports.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim_world.h"
#include "standin_bus.h"
#include "virtual_clock.h"

namespace {

using TTickFunction = DWORD(WINAPI*)();
using TSleepFunction = VOID(WINAPI*)(DWORD);

// What the loader may have written for a function: kernel32's export, or
// kernelbase's, to which kernel32 forwards it.
struct TImported {
  ULONG_PTR replacement;
  std::vector<ULONG_PTR> originals;
};

TSleepFunction real_sleep = nullptr;
// GetTickCount's reading where the stand-in's clock reads 0.
DWORD tick_base = 0;

DWORD WINAPI standin_get_tick_count() { return tick_base + static_cast<DWORD>(sim_now()); }

// The program waits: on the virtual clock, its wait is played at once.
VOID WINAPI standin_sleep(DWORD ms) {
  if (!standin_virtual_clock_on()) {
    real_sleep(ms);
    return;
  }
  standin_program_waits(ms);
  // Other threads get their turn, as a sleep gives it.
  real_sleep(0);
}

void* exported(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  return handle ? reinterpret_cast<void*>(GetProcAddress(handle, name)) : nullptr;
}

TImported imported(const char* name, void* replacement) {
  TImported function{reinterpret_cast<ULONG_PTR>(replacement), {}};
  for (const wchar_t* module : {L"kernel32.dll", L"kernelbase.dll"}) {
    if (void* original = exported(module, name)) function.originals.push_back(reinterpret_cast<ULONG_PTR>(original));
  }
  return function;
}

std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

std::wstring module_path(HMODULE module) {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) return std::wstring(path.data(), length);
    path.resize(path.size() * 2);
  }
}

bool same_text(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Points every entry of the module's import tables that holds one of the
// functions' originals at its replacement.
void take_imports(HMODULE module, const std::vector<TImported>& functions) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    for (auto* entry = reinterpret_cast<ULONG_PTR*>(base + library->FirstThunk); *entry; ++entry) {
      for (const TImported& function : functions) {
        if (std::find(function.originals.begin(), function.originals.end(), *entry) == function.originals.end())
          continue;
        DWORD protection = 0;
        if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection)) continue;
        *entry = function.replacement;
        VirtualProtect(entry, sizeof *entry, protection, &protection);
      }
    }
  }
}

}  // namespace

void standin_take_clock_imports() {
  static const std::vector<TImported> functions = {
      imported("GetTickCount", reinterpret_cast<void*>(standin_get_tick_count)),
      imported("Sleep", reinterpret_cast<void*>(standin_sleep))};
  if (!real_sleep) {
    real_sleep = reinterpret_cast<TSleepFunction>(exported(L"kernel32.dll", "Sleep"));
    const auto real_tick = reinterpret_cast<TTickFunction>(exported(L"kernel32.dll", "GetTickCount"));
    tick_base = real_tick() - static_cast<DWORD>(sim_now());
  }
  HMODULE own = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&standin_take_clock_imports), &own);
  const std::wstring folder = folder_of(module_path(nullptr));
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
    if (entry.hModule == own || !same_text(folder_of(module_path(entry.hModule)), folder)) continue;
    take_imports(entry.hModule, functions);
  }
  CloseHandle(snapshot);
}
