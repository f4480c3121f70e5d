#include "window/desktop/rule_file_conversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

namespace app {
namespace {

// Writes every byte and flushes them to the disk.
bool WriteAllAndSync(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return fsync(fd) == 0;
}

// Closes, and removes the file again unless all went well.
bool Finish(int fd, const std::string& path, bool ok) {
  ok = close(fd) == 0 && ok;
  if (!ok) unlink(path.c_str());
  return ok;
}

// The old bytes in the first free name of the kept copy; its path, or none.
std::optional<std::string> KeepOldBytes(const std::string& rule_path, std::string_view bytes, mode_t mode) {
  for (int number = 1; number <= kKeptCopyNames; ++number) {
    std::string path = rule_path + ".sjis";
    if (number > 1) {
      path += '.';
      path += std::to_string(number);
    }
    // O_EXCL: an existing file of this name, or a link, is never written.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    if (!Finish(fd, path, WriteAllAndSync(fd, bytes))) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename reaches the disk with its folder.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool ConvertRuleFileToUtf8(const std::string& rule_path, std::string_view old_bytes, std::string_view new_bytes) {
  struct stat status;
  if (lstat(rule_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const mode_t mode = status.st_mode & 07777;

  const std::optional<std::string> kept = KeepOldBytes(rule_path, old_bytes, mode);
  if (!kept) return false;

  const std::string folder = FolderOf(rule_path);
  std::string temporary = folder + "/.kestrune.csv.XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    unlink(kept->c_str());
    return false;
  }
  temporary.assign(name.data());
  const bool written = fchmod(fd, mode) == 0 && WriteAllAndSync(fd, new_bytes);
  if (!Finish(fd, temporary, written) || std::rename(temporary.c_str(), rule_path.c_str()) != 0) {
    unlink(temporary.c_str());
    unlink(kept->c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace app
