#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "linux_64bit_types.h"
#include "regular_file.h"

FILE* plat_createRegularFile(const char* path) {
  // O_NOFOLLOW refuses a link in the last name; O_NONBLOCK keeps the open
  // of a FIFO or device from waiting (a FIFO without reader fails at once).
  // Truncation waits until the file is known to be a regular one.
  const int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, "w");
  if (!file) close(fd);
  return file;
}
