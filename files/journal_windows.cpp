// The journal's file on Windows: the lock is a named mutex of the journal's
// full path (an open file cannot be replaced on Windows, so the lock cannot
// be the file's own), FlushFileBuffers, MoveFileExW over the journal for its
// cut copy once the file is closed.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "encoding/wide.h"
#include "files/file_system.h"
#include "files/journal_native.h"

namespace files::journal_native {

struct HeldJournal {
  HANDLE mutex;
  std::wstring path;
  std::FILE* file;
};

namespace {

// One name per journal, from its full path without regard to case (FNV-1a).
std::wstring MutexName(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length > 0 && length < full.size() ? length : 0);
  if (full.empty()) full = path;
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  std::uint64_t hash = 1469598103934665603ull;
  for (const wchar_t unit : full) {
    hash ^= static_cast<std::uint16_t>(unit);
    hash *= 1099511628211ull;
  }
  wchar_t name[64];
  swprintf(name, 64, L"Local\\kestrune-journal-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

std::FILE* OpenFile(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return nullptr;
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

}  // namespace

HeldJournal* OpenLocked(const std::string& path) {
  const std::wstring wide = encoding::WideFromUtf8(path);
  if (wide.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(wide).c_str());
  if (!mutex) {
    errno = EIO;
    return nullptr;
  }
  // An abandoned mutex (its program was killed) is held all the same.
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    errno = EIO;
    return nullptr;
  }
  std::FILE* file = OpenFile(wide);
  if (!file) {
    const int error = errno;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    errno = error;
    return nullptr;
  }
  return new HeldJournal{mutex, wide, file};
}

std::FILE* FileOf(HeldJournal* held) { return held->file; }

void UnlockAndClose(HeldJournal* held) {
  if (held->file) std::fclose(held->file);
  ReleaseMutex(held->mutex);
  CloseHandle(held->mutex);
  delete held;
}

bool SyncToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (FlushFileBuffers(handle)) return true;
  errno = EIO;
  return false;
}

bool ReplaceWith(HeldJournal* held, const std::string& temp_path, const std::string&) {
  // Closed first, the lock still held: no other program has it open for
  // writing, and a reader's open lets the replacing fail.
  std::fclose(held->file);
  held->file = nullptr;
  const std::wstring from = encoding::WideFromUtf8(temp_path);
  if (MoveFileExW(from.c_str(), held->path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  held->file = OpenFile(held->path);
  errno = EACCES;
  return false;
}

void RemoveOwnFile(const std::string& path) { DeleteFileW(encoding::WideFromUtf8(path).c_str()); }

}  // namespace files::journal_native
