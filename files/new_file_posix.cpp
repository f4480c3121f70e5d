/*
 * Puts bytes into a file that must not exist yet, so that its name appears only once the content
 * is complete. The bytes go to a temporary file in the same folder, are flushed and read back, and
 * are then hard-linked to the final name. The temporary name is removed whether or not the link
 * succeeds. Results are errno values, 0 for success.
 */
#include "files/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace files {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a.txt" gives "/", since cutting at index 0 would leave an empty path; "docs/a.txt" gives
  // "docs".
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Whether the file holds exactly `bytes`, read from the disk's copy.
bool Holds(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::string read;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(fd);
      return got == 0 && read == bytes;
    }
    read.append(chunk, static_cast<std::size_t>(got));
    // Already longer than expected, so the rest need not be read.
    if (read.size() > bytes.size()) {
      ::close(fd);
      return false;
    }
  }
}

}  // namespace

void SyncFolderOf(const std::string& native_path) {
  const int folder = ::open(FolderOf(native_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

std::string WriteTemporaryBeside(const std::string& native_path, std::string_view bytes, int& error,
                                 const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = FolderOf(native_path) + "/" + prefix + std::to_string(random()) + ".tmp";
    // O_EXCL makes the call fail on a taken name, so another file is never overwritten.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = errno;
      return {};
    }
    const bool written = WriteAllTo(fd, bytes) && ::fsync(fd) == 0;
    error = written ? 0 : (errno != 0 ? errno : EIO);
    // A failed close counts only when nothing failed before, which keeps the first error.
    if (::close(fd) != 0 && written) error = errno;
    if (error == 0 && !Holds(temporary, bytes)) error = EIO;
    if (error != 0) {
      ::unlink(temporary.c_str());
      return {};
    }
    return temporary;
  }
  error = EEXIST;
  return {};
}

int WriteNewFile(const std::string& native_path, std::string_view bytes) {
  int error = 0;
  const std::string temporary = WriteTemporaryBeside(native_path, bytes, error);
  if (temporary.empty()) return error;
  // link() never replaces: a name taken meanwhile is left as it was.
  error = ::link(temporary.c_str(), native_path.c_str()) == 0 ? 0 : errno;
  ::unlink(temporary.c_str());
  SyncFolderOf(native_path);
  return error;
}

}  // namespace files
