// The folder watch on Linux: inotify for the folder's notices, a signalfd
// for SIGINT and SIGTERM, poll() over both.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "files/file_system.h"
#include "watch/folder_watch.h"

namespace files {
namespace {

int g_signals = -1;    // the signalfd of SIGINT and SIGTERM
bool g_stopped = false;

// Reads what the signalfd holds; true when a stop was requested.
bool TakeSignals() {
  if (g_signals < 0) return false;
  signalfd_siginfo info;
  while (read(g_signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) g_stopped = true;
  return g_stopped;
}

int PollTimeout(std::optional<std::chrono::milliseconds> timeout) {
  if (!timeout) return -1;
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(std::max<std::chrono::milliseconds::rep>(timeout->count(), 0), INT_MAX));
}

class InotifyWatch : public FolderWatch {
 public:
  InotifyWatch(int descriptor, std::string folder) : m_descriptor(descriptor), m_folder(std::move(folder)) {}
  ~InotifyWatch() override { close(m_descriptor); }

  WatchWait Wait(std::optional<std::chrono::milliseconds> timeout, std::vector<FolderEvent>& events) override {
    pollfd descriptors[2] = {{m_descriptor, POLLIN, 0}, {g_signals, POLLIN, 0}};
    const int ready = poll(descriptors, g_signals >= 0 ? 2 : 1, PollTimeout(timeout));
    if (TakeSignals()) return WatchWait::kStop;
    if (ready <= 0) return WatchWait::kTimeout;  // EINTR counts as a timeout
    // One read takes at least one whole event, and at most what fits.
    alignas(inotify_event) char buffer[64 * 1024];
    const ssize_t got = read(m_descriptor, buffer, sizeof buffer);
    if (got <= 0) return WatchWait::kTimeout;
    WatchWait outcome = WatchWait::kEvents;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        outcome = WatchWait::kOverflow;
        continue;
      }
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) return WatchWait::kFolderGone;
      if (event->len == 0 || (event->mask & IN_ISDIR)) continue;  // the folder itself, or a sub-folder
      std::string name(event->name);  // padded with zero bytes
      if (event->mask & (IN_CREATE | IN_MOVED_TO)) events.push_back(FolderEvent{FolderChange::kArrived, name});
      if (event->mask & IN_OPEN) events.push_back(FolderEvent{FolderChange::kOpened, name});
      if (event->mask & IN_MODIFY) events.push_back(FolderEvent{FolderChange::kModified, name});
      if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
        events.push_back(FolderEvent{FolderChange::kClosed, name, (event->mask & IN_CLOSE_WRITE) != 0});
      }
      if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
        events.push_back(FolderEvent{FolderChange::kGone, name, false, (event->mask & IN_MOVED_FROM) != 0});
      }
    }
    return outcome;
  }

  // The notices of opening, writing and closing tell it.
  bool HeldForWriting(const std::string&) override { return false; }

 private:
  const int m_descriptor;
  const std::string m_folder;
};

}  // namespace

bool CatchStopRequests() {
  if (g_signals >= 0) return true;
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  // Blocked here before any thread starts, so blocked in every thread: the
  // signals wait in the descriptor, and no handler runs.
  if (pthread_sigmask(SIG_BLOCK, &stops, nullptr) != 0) return false;
  g_signals = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
  return g_signals >= 0;
}

bool StopRequested() { return g_stopped || TakeSignals(); }

bool WaitForStopRequest(std::chrono::milliseconds timeout) {
  if (StopRequested()) return true;
  if (g_signals < 0) {
    // Nothing caught: a plain wait.
    pollfd none{-1, 0, 0};
    poll(&none, 0, PollTimeout(timeout));
    return false;
  }
  pollfd signals{g_signals, POLLIN, 0};
  poll(&signals, 1, PollTimeout(timeout));
  return TakeSignals();
}

std::unique_ptr<FolderWatch> WatchFolderEvents(const std::string& native_folder) {
  const int descriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (descriptor < 0) return nullptr;
  constexpr std::uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE |
                                  IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                  IN_EXCL_UNLINK;
  if (inotify_add_watch(descriptor, native_folder.c_str(), kMask) < 0) {
    const int error = errno;
    close(descriptor);
    errno = error;
    return nullptr;
  }
  return std::make_unique<InotifyWatch>(descriptor, native_folder);
}

std::optional<FileStamp> RegularFileStamp(const std::string& native_path) {
  struct stat status;
  if (lstat(native_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(status.st_size),
                   static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                   FileKey{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)}};
}

}  // namespace files
