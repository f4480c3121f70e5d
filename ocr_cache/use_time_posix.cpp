#include "ocr_cache/use_time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace files {

std::optional<UseTime> LastUse(const std::filesystem::path& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  return std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
}

void MarkUsed(const std::filesystem::path& path) {
  // Both times to now (UTIME_NOW for the access time as well: a cache folder
  // on a file system mounted noatime keeps it anyway).
  const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ::utimensat(AT_FDCWD, path.c_str(), now, AT_SYMLINK_NOFOLLOW);
}

UseTime UseTimeNow() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace files
