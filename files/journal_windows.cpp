// The journal's file on Windows: opened so that it can be replaced while
// open, LockFileEx on a byte far beyond its end for the lock (no reading or
// writing is ever refused by it), FlushFileBuffers, MoveFileExW over the
// journal for its cut copy.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

#include "encoding/wide.h"
#include "files/journal_native.h"

namespace files::journal_native {
namespace {

constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

OVERLAPPED LockPlace() {
  OVERLAPPED place{};
  place.Offset = 0;
  place.OffsetHigh = kLockOffsetHigh;
  return place;
}

bool SameFile(HANDLE held, const std::wstring& path) {
  const HANDLE at_path = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (at_path == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  const bool same = GetFileInformationByHandle(held, &a) && GetFileInformationByHandle(at_path, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(at_path);
  return same;
}

}  // namespace

std::FILE* OpenLocked(const std::string& path) {
  const std::wstring wide = encoding::WideFromUtf8(path);
  if (wide.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  for (;;) {
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
      return nullptr;
    }
    OVERLAPPED place = LockPlace();
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place)) {
      CloseHandle(handle);
      errno = EIO;
      return nullptr;
    }
    if (!SameFile(handle, wide)) {
      OVERLAPPED unlock = LockPlace();
      UnlockFileEx(handle, 0, 1, 0, &unlock);
      CloseHandle(handle);
      continue;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_APPEND | _O_BINARY);
    if (descriptor < 0) {
      CloseHandle(handle);
      errno = EIO;
      return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "a+b");
    if (!file) _close(descriptor);
    return file;
  }
}

void UnlockAndClose(std::FILE* file) {
  std::fflush(file);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  OVERLAPPED unlock = LockPlace();
  UnlockFileEx(handle, 0, 1, 0, &unlock);
  std::fclose(file);
}

bool SyncToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (FlushFileBuffers(handle)) return true;
  errno = EIO;
  return false;
}

bool ReplaceWith(const std::string& temp_path, const std::string& path) {
  const std::wstring from = encoding::WideFromUtf8(temp_path);
  const std::wstring to = encoding::WideFromUtf8(path);
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  errno = EACCES;
  return false;
}

void RemoveOwnFile(const std::string& path) { DeleteFileW(encoding::WideFromUtf8(path).c_str()); }

}  // namespace files::journal_native
