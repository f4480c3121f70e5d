// The file system edge on Windows: native paths are UTF-8 strings that
// become UTF-16 at every call into the system (_wfopen, FindFirstFileW,
// GetFileAttributesW), so names outside the ANSI code page are reached too.
#include <windows.h>

#include <io.h>

#include <memory>

#include "files/file_system.h"
#include "files/file_system_native.h"
#include "encoding/wide.h"

namespace files {

namespace native {

std::string WithNativeSeparators(std::string utf8_path) { return utf8_path; }

std::size_t NameStart(std::string_view native_path) {
  const std::size_t separator = native_path.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  // "C:name" is the name in the current folder of drive C.
  if (native_path.size() >= 2 && native_path[1] == ':') return 2;
  return 0;
}

std::size_t NameLength(std::string_view utf8_name) {
  // One unit per character, two for one beyond the BMP (a four-byte
  // sequence); continuation bytes count nothing.
  std::size_t units = 0;
  for (const char c : utf8_name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

bool ReadFolderNames(const std::string& folder_prefix, std::vector<std::string>& names) {
  WIN32_FIND_DATAW entry;
  const std::wstring pattern = encoding::WideFromUtf8(folder_prefix + "*");
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                         nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(encoding::Utf8FromWide(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return true;
}

bool CanListFolder(const std::string& native_folder) {
  std::string prefix = native_folder;
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
  WIN32_FIND_DATAW entry;
  const std::wstring pattern = encoding::WideFromUtf8(prefix + "*");
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                         nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  FindClose(search);
  return true;
}

}  // namespace native

std::FILE* OpenNativeFile(const std::string& native_path, const char* mode) {
  const std::string_view kind(mode);
  const bool update = kind.find('+') != std::string_view::npos;
  // Binary always (the callers translate line ends themselves); 'N': the
  // handle is not inherited by programs started later.
  const wchar_t* stream_mode;
  switch (kind.empty() ? 'r' : kind.front()) {
    case 'w': stream_mode = update ? L"w+bN" : L"wbN"; break;
    case 'a': stream_mode = update ? L"a+bN" : L"abN"; break;
    default: stream_mode = update ? L"r+bN" : L"rbN"; break;
  }
  const std::wstring path = encoding::WideFromUtf8(native_path);
  if (path.empty()) return nullptr;
  // A folder is never opened, and "w" must not get as far as truncating
  // anything that is not a regular file.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  std::FILE* file = _wfopen(path.c_str(), stream_mode);
  if (!file) return nullptr;
  // Device names (NUL, CON, COM1, ...) and pipes open as files would; only
  // a file on disk is a regular file.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool IsExistingFolder(const std::string& native_path) {
  const std::wstring path = encoding::WideFromUtf8(native_path);
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint64_t FileBytes(const std::string& native_path) {
  const std::wstring path = encoding::WideFromUtf8(native_path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::string CurrentNativeDirectory() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return std::string();
  std::wstring buffer(length, L'\0');
  const DWORD written = GetCurrentDirectoryW(length, buffer.data());
  if (written == 0 || written >= length) return std::string();
  buffer.resize(written);
  return encoding::Utf8FromWide(buffer);
}

std::string AbsoluteNativePath(const std::string& native_path) {
  const std::wstring path = encoding::WideFromUtf8(native_path);
  if (path.empty()) return native_path;
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return native_path;
  std::wstring absolute(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, absolute.data(), nullptr);
  if (written == 0 || written >= length) return native_path;
  absolute.resize(written);
  return encoding::Utf8FromWide(absolute);
}

}  // namespace files
