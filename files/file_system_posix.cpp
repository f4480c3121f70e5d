// The file system edge on Linux: native paths are the UTF-8 bytes
// themselves, with '/' as the separator.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "files/file_system.h"
#include "files/file_system_native.h"

namespace files {

namespace native {

// Works on UTF-8 only: there the byte 0x5C is a backslash and nothing else, while in CP932 it can
// be the second byte of a character. So the conversion must come before this step, or such
// characters would be torn apart.
std::string WithNativeSeparators(std::string utf8_path) {
  std::replace(utf8_path.begin(), utf8_path.end(), '\\', '/');
  return utf8_path;
}

// "a/b.pdf" gives 2, "b.pdf" gives 0; a path that ends in '/' gives its own length, an empty name.
std::size_t NameStart(std::string_view native_path) {
  const std::size_t slash = native_path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t NameLength(std::string_view utf8_name) { return utf8_name.size(); }

bool ReadFolderNames(const std::string& folder_prefix, std::vector<std::string>& names) {
  // opendir refuses an empty path, so the current folder is named outright.
  const std::string folder = folder_prefix.empty() ? "." : folder_prefix;
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
  if (!directory) return false;
  while (const dirent* entry = readdir(directory.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return true;
}

bool CanListFolder(const std::string& native_folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(native_folder.c_str()), closedir);
  return directory != nullptr;
}

}  // namespace native

std::FILE* OpenNativeFile(const std::string& native_path, const char* mode) {
  const std::string_view kind(mode);
  const bool update = kind.find('+') != std::string_view::npos;
  int flags = O_CLOEXEC | O_NONBLOCK;
  const char* stream_mode;
  // An empty mode reads, since front() may not be called on an empty view. Only the first letter
  // and a '+' count, so "wt" opens as "wb".
  switch (kind.empty() ? 'r' : kind.front()) {
    case 'w':
      flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      stream_mode = update ? "w+b" : "wb";
      break;
    case 'a':
      flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      stream_mode = update ? "a+b" : "ab";
      break;
    default:
      flags |= update ? O_RDWR : O_RDONLY;
      stream_mode = update ? "r+b" : "rb";
      break;
  }
  // Only a regular file opens, as on Windows: a folder, a device or a named
  // pipe fails here. O_NONBLOCK keeps a named pipe from making the open wait
  // for its other end; on a regular file it changes nothing.
  const int descriptor = open(native_path.c_str(), flags, 0666);
  if (descriptor < 0) return nullptr;
  struct stat status;
  // Asked of the descriptor, not the path, so the thing checked is the thing opened, even if the
  // name is given to another file meanwhile.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return nullptr;
  }
  // The flags are read first and only O_NONBLOCK is taken out, so that O_APPEND stays for the
  // append modes.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(descriptor, stream_mode);
  // A stream that was made owns the descriptor and closes it in fclose; when fdopen fails, it is
  // still ours to close.
  if (!file) close(descriptor);
  return file;
}

bool IsExistingFolder(const std::string& native_path) {
  struct stat status;
  return !native_path.empty() && stat(native_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint64_t FileBytes(const std::string& native_path) {
  struct stat status;
  if (native_path.empty() || stat(native_path.c_str(), &status) != 0 || status.st_size < 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

std::string CurrentNativeDirectory() {
  std::string buffer(4096, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return std::string();
  // Cut at the terminator, or the string would carry the rest of its 4096 bytes as NULs.
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::string AbsoluteNativePath(const std::string& native_path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(native_path, ignored);
  // An empty result means failure. "." components stay in the path, which is why the journal's
  // FullPath takes them out itself.
  return absolute.empty() ? native_path : absolute.string();
}

}  // namespace files
