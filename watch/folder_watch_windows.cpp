// The folder watch on Windows: ReadDirectoryChangesW on the folder, read
// overlapped, and an event that the console's handler sets for a stop.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "encoding/wide.h"
#include "files/file_system.h"
#include "watch/folder_watch.h"

namespace files {
namespace {

// Null until CatchStopRequests has run, which the functions below test for. It is a manual-reset
// event that nothing here resets, so one stop request stays visible to every later wait and query.
HANDLE g_stop = nullptr;  // set by the console handler

// Runs on a thread of the system's: it only sets the event.
BOOL WINAPI OnConsoleControl(DWORD kind) {
  switch (kind) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      SetEvent(g_stop);
      // TRUE marks the event as handled, so that a Ctrl+C does not go on to the default handler,
      // which would end the process.
      return TRUE;
    default:
      return FALSE;
  }
}

DWORD WaitMilliseconds(std::optional<std::chrono::milliseconds> timeout) {
  if (!timeout) return INFINITE;
  using Rep = std::chrono::milliseconds::rep;
  // A negative time becomes 0, and a long one stays below INFINITE, which would wait for ever:
  // 4294967296 ms gives 4294967294 instead of wrapping round to 0.
  return static_cast<DWORD>(std::clamp<Rep>(timeout->count(), 0, static_cast<Rep>(INFINITE - 1)));
}

// Keeps one read under way between calls of Wait: Start begins it, Wait collects its result and
// begins the next. While m_reading is true the system may write to m_buffer and m_overlapped, so
// neither may be moved, resized or freed. Owns the folder's handle.
class DirectoryChangesWatch : public FolderWatch {
 public:
  DirectoryChangesWatch(HANDLE folder, std::string native_folder)
      : m_folder(folder), m_path(std::move(native_folder)), m_buffer(64 * 1024 / sizeof(DWORD)) {
    m_overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }

  ~DirectoryChangesWatch() override {
    // Cancelling only asks for the end of the read; the blocking GetOverlappedResult waits until
    // it has ended, since the system could otherwise write into freed memory.
    if (m_reading) {
      CancelIoEx(m_folder, &m_overlapped);
      DWORD ignored;
      GetOverlappedResult(m_folder, &m_overlapped, &ignored, TRUE);
    }
    CloseHandle(m_overlapped.hEvent);
    CloseHandle(m_folder);
  }

  bool Start() {
    ResetEvent(m_overlapped.hEvent);
    m_reading = ReadDirectoryChangesW(m_folder, m_buffer.data(), static_cast<DWORD>(m_buffer.size() * sizeof(DWORD)),
                                      FALSE,
                                      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                          FILE_NOTIFY_CHANGE_LAST_WRITE,
                                      nullptr, &m_overlapped, nullptr);
    return m_reading;
  }

  WatchWait Wait(std::optional<std::chrono::milliseconds> timeout, std::vector<FolderEvent>& events) override {
    if (!m_reading && !Start()) return WatchWait::kFolderGone;
    HANDLE waits[2] = {m_overlapped.hEvent, g_stop};
    const DWORD woken = WaitForMultipleObjects(g_stop ? 2 : 1, waits, FALSE, WaitMilliseconds(timeout));
    // Asked before `woken` is looked at: with both handles signalled the wait reports the lower
    // index, the folder's, and would hide the stop.
    if (StopRequested()) return WatchWait::kStop;
    // The read stays under way after a timeout, and a later Wait collects it.
    if (woken != WAIT_OBJECT_0) return WatchWait::kTimeout;
    DWORD bytes = 0;
    const BOOL done = GetOverlappedResult(m_folder, &m_overlapped, &bytes, FALSE);
    // Cleared before the returns below, so that the destructor does not cancel a finished read and
    // another Wait begins a new one.
    m_reading = false;
    // More changes than the buffer held: the reading ends with nothing, or
    // with ERROR_NOTIFY_ENUM_DIR (the folder is to be listed again).
    const bool overflowed = done ? bytes == 0 : GetLastError() == ERROR_NOTIFY_ENUM_DIR;
    // The folder went (removed, its share gone): the reading ends in an error.
    if (!done && !overflowed) return WatchWait::kFolderGone;
    // The handle follows a folder that is renamed, so reads can still succeed; only the path tells
    // that it has left its place.
    if (!IsExistingFolder(m_path)) return WatchWait::kFolderGone;
    WatchWait outcome = WatchWait::kEvents;
    if (overflowed) {
      outcome = WatchWait::kOverflow;
    } else {
      const char* at = reinterpret_cast<const char*>(m_buffer.data());
      for (;;) {
        const FILE_NOTIFY_INFORMATION* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
        // The name has no terminating zero and its length is in bytes: 10 bytes are 5 characters.
        const std::string name = encoding::Utf8FromWide(
            std::wstring_view(change->FileName, change->FileNameLength / sizeof(WCHAR)));
        switch (change->Action) {
          case FILE_ACTION_ADDED:
          case FILE_ACTION_RENAMED_NEW_NAME:
            events.push_back(FolderEvent{FolderChange::kArrived, name});
            break;
          case FILE_ACTION_REMOVED:
          case FILE_ACTION_RENAMED_OLD_NAME:
            // A renaming inside the folder gives the old name, then the new one. The moved flag
            // makes ArrivalTracker::Gone keep the file's key, so that the new name is not taken
            // for a new document.
            events.push_back(
                FolderEvent{FolderChange::kGone, name, false, change->Action == FILE_ACTION_RENAMED_OLD_NAME});
            break;
          case FILE_ACTION_MODIFIED:
            events.push_back(FolderEvent{FolderChange::kChanged, name});
            break;
          default:
            break;
        }
        if (change->NextEntryOffset == 0) break;
        at += change->NextEntryOffset;
      }
    }
    // Begun only now, because the new read reuses the buffer that the loop was parsing. The system
    // collects changes made between two reads for the same handle.
    if (!Start()) return WatchWait::kFolderGone;
    return outcome;
  }

  // A program that writes the file lets no one open it without sharing
  // writing: such an open fails while it is held.
  bool HeldForWriting(const std::string& name) override {
    const std::wstring path = encoding::WideFromUtf8(m_path + "\\" + name);
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Any other failure, such as a file that is gone, does not count as held.
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
  }

 private:
  const HANDLE m_folder;
  const std::string m_path;
  std::vector<DWORD> m_buffer;  // DWORD-aligned, as the system needs it
  OVERLAPPED m_overlapped{};
  bool m_reading = false;
};

}  // namespace

bool CatchStopRequests() {
  if (g_stop) return true;
  g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The event must exist before the handler is registered, as the handler can run on its own
  // thread at once.
  return g_stop && SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool StopRequested() { return g_stop && WaitForSingleObject(g_stop, 0) == WAIT_OBJECT_0; }

bool WaitForStopRequest(std::chrono::milliseconds timeout) {
  if (!g_stop) {
    Sleep(WaitMilliseconds(timeout));
    return false;
  }
  return WaitForSingleObject(g_stop, WaitMilliseconds(timeout)) == WAIT_OBJECT_0;
}

std::unique_ptr<FolderWatch> WatchFolderEvents(const std::string& native_folder) {
  const std::wstring path = encoding::WideFromUtf8(native_folder);
  // Backup semantics are what lets CreateFileW open a folder; sharing deletion lets other programs
  // rename or remove it while it is watched.
  const HANDLE folder = path.empty() ? INVALID_HANDLE_VALUE
                                     : CreateFileW(path.c_str(), FILE_LIST_DIRECTORY,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                                                   nullptr);
  if (folder == INVALID_HANDLE_VALUE) {
    errno = ENOENT;
    return nullptr;
  }
  auto watch = std::make_unique<DirectoryChangesWatch>(folder, native_folder);
  // The first read begins here, so changes made before the first Wait are not lost. On failure the
  // watch, which owns the handle by now, closes it.
  if (!watch->Start()) {
    errno = EINVAL;
    return nullptr;
  }
  return watch;
}

std::optional<FileStamp> RegularFileStamp(const std::string& native_path) {
  const std::wstring path = encoding::WideFromUtf8(native_path);
  if (path.empty()) return std::nullopt;
  // Opened for its attributes only and sharing everything, so that no
  // program that writes, renames or removes it is hindered meanwhile.
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION data;
  const bool read = GetFileInformationByHandle(file, &data);
  CloseHandle(file);
  // The open does not follow links, so a link shows its own reparse attribute and is refused like
  // a folder.
  if (!read || (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return std::nullopt;
  }
  // Sizes, times and file indexes come as two 32-bit halves: high 1 and low 5 give 4294967301.
  return FileStamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                   static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                             data.ftLastWriteTime.dwLowDateTime),
                   FileKey{data.dwVolumeSerialNumber,
                           (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow}};
}

}  // namespace files
