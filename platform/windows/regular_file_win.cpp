#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "regular_file.h"
#include "reparse_tag.h"

namespace {

// Sharing as the C runtime's fopen shares. The attributes are read back
// through the handle, which GENERIC_WRITE alone does not grant.
constexpr DWORD kAccess = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

// A file on a disk, neither a folder nor a device; `info` is read either way.
bool regularFileInfo(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
         !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

// A reparse point that keeps the file in place (a cloud placeholder, a
// deduplicated or compressed file) is opened again the normal way, so that
// its filter serves the content. `inspected`, which shares no deletion,
// keeps the name from being replaced meanwhile; the second handle must
// still be that very file, never the target of a link put in its place.
HANDLE reopenInPlace(const char* path, HANDLE inspected, const BY_HANDLE_FILE_INFORMATION& inspectedInfo) {
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (!GetFileInformationByHandleEx(inspected, FileAttributeTagInfo, &tag, sizeof tag) ||
      !plat_reparseTagKeepsFileInPlace(tag.ReparseTag)) {
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = CreateFileA(path, kAccess, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  BY_HANDLE_FILE_INFORMATION info;
  if (!regularFileInfo(handle, info) || !sameFile(info, inspectedInfo)) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// A handle for writing to the regular file `path` (created when missing),
// or INVALID_HANDLE_VALUE.
HANDLE openRegularFile(const char* path) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link in the last name as itself,
  // so that it is seen and refused; the folders on the way are followed.
  HANDLE handle = CreateFileA(path, kAccess, kShare, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  BY_HANDLE_FILE_INFORMATION info;
  if (!regularFileInfo(handle, info)) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return handle;
  HANDLE reopened = reopenInPlace(path, handle, info);
  CloseHandle(handle);
  return reopened;
}

}  // namespace

FILE* plat_createRegularFile(const char* path) {
  HANDLE handle = openRegularFile(path);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // Truncated only once it is known to be a regular file.
  if (!SetEndOfFile(handle)) {
    CloseHandle(handle);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_TEXT);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* file = _fdopen(fd, "w");
  if (!file) _close(fd);
  return file;
}
