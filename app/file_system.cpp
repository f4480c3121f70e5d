#include "app/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "encoding/cp932.h"

namespace app {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  // Iterative matching with one backtrack point for the last '*': linear in
  // practice for the "*.pdf" patterns used here.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool NameOrder(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(UpperAscii(x)) < static_cast<unsigned char>(UpperAscii(y));
  });
}

}  // namespace

std::string NativePath(std::string_view cp932_path) {
  // UTF-8 never holds the byte 0x5C inside a character, so after the
  // conversion every backslash is a separator; before it, 0x5C can be the
  // second byte of a CP932 character such as ソ.
  std::string native = encoding::Cp932ToUtf8(cp932_path).text;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

CString Cp932Name(std::string_view native_name) { return encoding::Utf8ToCp932(native_name).text; }

std::FILE* OpenFile(const CString& cp932_path, const char* mode) {
  return OpenNativeFile(NativePath(cp932_path.view()), mode);
}

std::FILE* OpenNativeFile(const std::string& native_path, const char* mode) {
  const std::string_view kind(mode);
  const bool update = kind.find('+') != std::string_view::npos;
  int flags = O_CLOEXEC | O_NONBLOCK;
  const char* stream_mode;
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
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return nullptr;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(descriptor, stream_mode);
  if (!file) close(descriptor);
  return file;
}

bool WriteText(std::FILE* file, std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t line_feed = text.find('\n', start);
    const size_t end = line_feed == std::string_view::npos ? text.size() : line_feed;
    if (end > start && std::fwrite(text.data() + start, 1, end - start, file) != end - start) return false;
    if (line_feed == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, file) != 2) return false;
    start = line_feed + 1;
  }
  return true;
}

bool ReadAll(std::FILE* file, std::string& content) {
  content.clear();
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  return !std::ferror(file);
}

std::vector<std::string> ListMatchingEntries(const std::string& native_pattern) {
  std::vector<std::string> entries;
  const size_t slash = native_pattern.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : native_pattern.substr(0, slash));
  const std::string wildcard = slash == std::string::npos ? native_pattern : native_pattern.substr(slash + 1);

  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
  if (!directory) return entries;
  while (const dirent* entry = readdir(directory.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (WildcardMatches(wildcard, name)) entries.emplace_back(name);
  }
  std::sort(entries.begin(), entries.end(), NameOrder);
  return entries;
}

}  // namespace app
