// The journal's file on Windows: the lock is a named mutex of the journal's
// full path (an open file cannot be replaced on Windows, so the lock cannot
// be the file's own); a journal that is a reparse point (a link) is refused;
// records appended with WriteFile and cut back with SetEndOfFile,
// FlushFileBuffers, MoveFileExW over the journal for its cut copy (created
// new, CREATE_NEW, under a name of this process) once the file is closed.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "encoding/wide.h"
#include "files/file_system.h"
#include "journal/journal_native.h"
#include "files/rename_file.h"

namespace files::journal_native {

// What one holder of the journal's lock owns, from OpenLocked to UnlockAndClose. The file can be
// INVALID_HANDLE_VALUE while the mutex is still held, after ReplaceWith has closed it.
struct HeldJournal {
  HANDLE mutex;
  std::wstring path;
  HANDLE file;
};

namespace {

// One name per journal, from its full path without regard to case (FNV-1a).
std::wstring MutexName(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // When the buffer is too small the call returns the size it needs, which is not below
  // full.size(); that and a failure both give an empty string, and the path as passed is used
  // instead.
  full.resize(length > 0 && length < full.size() ? length : 0);
  if (full.empty()) full = path;
  // Upper-cased so that two spellings of one path, such as C:\a and c:\A, lead to the same mutex.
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

// Codes not listed, a sharing violation among them, come out as EIO.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

bool IsReparsePoint(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Opens the file itself, never what a reparse point leads to.
HANDLE OpenFile(const std::wstring& path, DWORD access, DWORD disposition) {
  const HANDLE handle =
      CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return handle;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    const bool link = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    CloseHandle(handle);
    errno = link ? ELOOP : EISDIR;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

bool ReadHandle(HANDLE handle, std::string& text) {
  text.clear();
  LARGE_INTEGER start{};
  // Appending leaves the file pointer at the end, so each read goes back to the start to get the
  // whole file.
  if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) return false;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      errno = EIO;
      return false;
    }
    // A successful read of zero bytes is the end of the file.
    if (got == 0) return true;
    text.append(buffer, got);
  }
}

bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit length, so larger texts go out in pieces of at most 1 GiB: 2.5 GiB
    // takes three writes when each one is complete.
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    // A write that succeeds with nothing written counts as a failure, or the loop would never end.
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) {
      errno = ErrnoOf(GetLastError());
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool SizeOf(HANDLE handle, LARGE_INTEGER& size) { return GetFileSizeEx(handle, &size) != 0; }

bool CutTo(HANDLE handle, LARGE_INTEGER size) {
  // SetEndOfFile cuts at the file pointer, so the pointer must be moved first. A size beyond the
  // end would lengthen the file.
  return SetFilePointerEx(handle, size, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

// Compares volume serial number and file index, not paths, so a new file put under the same name
// is told apart from the old one.
bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool IdentityOfWide(const std::wstring& path, FileIdentity& identity) {
  // Asks for no read or write access and shares everything, so it works on files that other
  // programs have open. Backup semantics let a folder open too, and the attribute check below then
  // refuses it.
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool read = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!read || (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  identity.device = information.dwVolumeSerialNumber;
  // Windows gives the index and size as two 32-bit halves; the cast comes before the shift so the
  // high half is not lost. High 1 and low 2 give 4294967298.
  identity.inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  identity.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  identity.mtime_ns = static_cast<std::int64_t>(
      ((static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
       information.ftLastWriteTime.dwLowDateTime) *
      100);
  return true;
}

class WindowsUndoFolder : public UndoFolder {
 public:
  explicit WindowsUndoFolder(std::string folder) : m_folder(std::move(folder)) {}

  Entry Look(const std::string& name, FileIdentity& identity) const override {
    // The name is joined with no separator added, so the folder must end in one.
    const std::wstring path = encoding::WideFromUtf8(m_folder + name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      // Only the two not-found errors count as missing. A file that exists but cannot be looked
      // at, for lack of rights for instance, is kOther, so it is not mistaken for a free name.
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Entry::kMissing : Entry::kOther;
    }
    // The identity is filled in only for kRegularFile; links and folders come back as kOther.
    return IdentityOfWide(path, identity) ? Entry::kRegularFile : Entry::kOther;
  }

  bool MoveWithoutReplacing(const std::string& from, const std::string& to) const override {
    return RenameBackWithoutReplacing(m_folder + from, m_folder + to);
  }

  // Nothing on Windows writes a file for a batch (its build makes no scan
  // searchable), so a content record there is not one of this machine's:
  // the file is kept.
  bool RemoveIfHolds(const std::string&, const WrittenContent&) const override { return false; }

 private:
  std::string m_folder;
};

}  // namespace

// Takes the mutex first and opens the file second, so even the creation of a new journal happens
// under the lock. Returns null with errno set on failure, holding nothing; otherwise the caller
// owns the result and must give it to UnlockAndClose.
HeldJournal* OpenLocked(const std::string& path) {
  const std::wstring wide = encoding::WideFromUtf8(path);
  if (wide.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  // Created without ownership, because another program may have made the mutex already; the wait
  // below is what takes it, for as long as that needs.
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
  const HANDLE file = OpenFile(wide, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) {
    // Kept aside because the release calls may change errno.
    const int error = errno;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    errno = error;
    return nullptr;
  }
  return new HeldJournal{mutex, wide, file};
}

// Must run on the thread that called OpenLocked, since Windows lets only the owning thread release
// a mutex. The file is closed before the release, so the next holder does not find this handle in
// the way of a replacement.
void UnlockAndClose(HeldJournal* held) {
  if (held->file != INVALID_HANDLE_VALUE) CloseHandle(held->file);
  ReleaseMutex(held->mutex);
  CloseHandle(held->mutex);
  delete held;
}

JournalText::~JournalText() = default;

bool ReadAll(HeldJournal* held, JournalText& text) {
  if (!ReadHandle(held->file, text.read)) return false;
  text.view = text.read;
  return true;
}

// Adds the records whole or reports failure. The size taken first is the point to return to: if 30
// of 80 bytes reach a 500-byte journal, it is cut back to 500, so that later records do not follow
// half a line.
bool Append(HeldJournal* held, std::string_view records, bool sync) {
  LARGE_INTEGER before{};
  if (!SizeOf(held->file, before) || !SetFilePointerEx(held->file, before, nullptr, FILE_BEGIN)) {
    errno = EIO;
    return false;
  }
  // With sync, a failed flush counts as a failed append and the written bytes are cut off again;
  // without it, the records may still be in the system's cache on return.
  if (WriteAll(held->file, records) && (!sync || FlushFileBuffers(held->file))) return true;
  // Saved so that the caller learns why the write failed, whatever the cut does to errno.
  const int error = errno;
  CutTo(held->file, before);
  errno = error;
  return false;
}

bool Truncate(HeldJournal* held, std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  return CutTo(held->file, at);
}

// Writes the text to a new file beside the journal, then renames it over the journal. After
// kReplaced the held file is closed and not reopened, so UnlockAndClose is the only call here that
// may still follow. kMoved means the path no longer leads to the held file or the journal could
// not be opened again.
Replaced ReplaceWith(HeldJournal* held, const std::string&, std::string_view text) {
  static unsigned counter = 0;
  // The name extends the journal's own path, which keeps the copy in the same folder and makes the
  // move a plain rename. Process id, tick count and counter keep names apart; CREATE_NEW fails on
  // one that exists rather than overwrite it.
  const std::wstring temp_path = held->path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter) + L".tmp";
  const HANDLE temp = CreateFileW(temp_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (temp == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return Replaced::kFailed;
  }
  // Flushed before the rename, or a power cut could leave the journal's name on a file whose
  // contents never reached the disk.
  bool written = WriteAll(temp, text) && FlushFileBuffers(temp);
  // CloseHandle stands first so that it runs even when the write failed; the copy is not shared
  // and could not be deleted while open.
  written = CloseHandle(temp) && written;
  if (!written) {
    DeleteFileW(temp_path.c_str());
    errno = EIO;
    return Replaced::kFailed;
  }
  // The file at the path must still be the held journal.
  const HANDLE at_path = CreateFileW(held->path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const bool same = at_path != INVALID_HANDLE_VALUE && SameFile(at_path, held->file);
  if (at_path != INVALID_HANDLE_VALUE) CloseHandle(at_path);
  if (!same) {
    DeleteFileW(temp_path.c_str());
    return Replaced::kMoved;
  }
  // Closed first, the lock still held: no other program has it open for
  // writing, and a reader's open lets the replacing fail.
  CloseHandle(held->file);
  held->file = INVALID_HANDLE_VALUE;
  if (MoveFileExW(temp_path.c_str(), held->path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Replaced::kReplaced;
  }
  DeleteFileW(temp_path.c_str());
  // The rename failed and the old journal is still in place, so it is opened again to keep the
  // held journal usable. If that fails too, there is no file left to work with and the result is
  // kMoved.
  held->file = OpenFile(held->path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  errno = EACCES;
  return held->file == INVALID_HANDLE_VALUE ? Replaced::kMoved : Replaced::kFailed;
}

// Takes no lock, so it can catch an append half done; Parse passes over a last line without its
// line feed. A missing journal is an error here and is not created.
bool ReadUnlocked(const std::string& path, std::string& text) {
  const std::wstring wide = encoding::WideFromUtf8(path);
  const HANDLE file = OpenFile(wide, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool read = ReadHandle(file, text);
  CloseHandle(file);
  return read;
}

bool IsLink(const std::string& path) { return IsReparsePoint(encoding::WideFromUtf8(path)); }

bool IdentityOf(const std::string& path, FileIdentity& identity) {
  return IdentityOfWide(encoding::WideFromUtf8(path), identity);
}

// Unlike IdentityOf, follows a link or junction to the folder it leads to. Backup semantics are
// needed because Windows opens no handle to a folder without them. The outputs are set only on
// success.
bool FolderIdentityOf(const std::string& path, std::uint64_t& device, std::uint64_t& inode) {
  const HANDLE handle = CreateFileW(encoding::WideFromUtf8(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool read = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!read || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  device = information.dwVolumeSerialNumber;
  inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

std::unique_ptr<UndoFolder> UndoFolder::Open(const std::string& folder) {
  // Every folder on the way is a folder and no reparse point (a junction or
  // a link); the drive itself is taken as it is.
  if (folder.size() < 3 || folder[1] != ':') return nullptr;
  for (std::size_t at = 3; at < folder.size(); ++at) {
    if (folder[at] != '\\' && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    const std::string name = part.substr(part.find_last_of("\\/") + 1);
    // Windows resolves these names before it looks at the disk, so the folder checked would not be
    // the one the path spells out.
    if (name == "." || name == "..") return nullptr;
    const DWORD attributes = GetFileAttributesW(encoding::WideFromUtf8(part).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return nullptr;
    }
  }
  return std::make_unique<WindowsUndoFolder>(folder);
}

}  // namespace files::journal_native
