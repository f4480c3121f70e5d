// Watching a folder for documents that arrive, for kestrune-cli watch.
//
// A FolderWatch tells what happens to the entries of one folder: through the
// system's notices (inotify on Linux, ReadDirectoryChangesW on Windows), or
// by scanning the folder at an interval (a network share, whose other
// writers the system does not report). An ArrivalTracker takes those events
// and tells when a document is complete: no program holds it open for
// writing (as far as the system tells: on Linux the notices of opening,
// writing and closing, on Windows a trial open that refuses other writers),
// and its size and modification time have stayed the same for the settle
// time. It knows the documents it is done with (those there at the start and
// those it handed out) by their identity, so that their arrival under
// another name (the watch's own renaming, however late its notice comes, or
// an undo) is no new document, for as long as they stay in the folder. It
// keeps no more than the folder holds and what is arriving, so that weeks of
// running do not make it grow.
//
// Stop requests (SIGINT and SIGTERM on Linux; Ctrl+C, Ctrl+Break and the
// closing of the console on Windows) are caught once CatchStopRequests has
// run: they no longer end the process but end a wait, and StopRequested
// tells of them. One implementation per platform: folder_watch_posix.cpp,
// folder_watch_windows.cpp; the scans and the tracker are shared
// (folder_watch.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// Catches the stop requests from here on. On Linux it must run before the
// process starts any thread (the signals are blocked in every thread and read
// from a descriptor). False when it cannot.
bool CatchStopRequests();

// Whether a stop was requested since CatchStopRequests.
bool StopRequested();

// Waits until a stop is requested, at most `timeout`; true for a stop.
bool WaitForStopRequest(std::chrono::milliseconds timeout);

enum class FolderChange {
  kArrived,   // created, moved in, or found by a scan
  kOpened,    // opened by a program (Linux)
  kClosed,    // closed by a program (Linux); see FolderEvent::after_writing
  kModified,  // written to by a program that holds it open until kClosed (Linux)
  kChanged,   // its content or size changed (Windows)
  kGone,      // removed, or moved away
};

struct FolderEvent {
  FolderChange change;
  std::string name;            // the entry's native name in the folder
  bool after_writing = false;  // kClosed: the program had it open for writing
  bool moved = false;          // kGone: moved away, not removed (it may arrive under another name)
};

enum class WatchWait {
  kEvents,      // events were added
  kTimeout,
  kStop,        // a stop was requested
  kFolderGone,  // the folder was removed, moved, or its file system unmounted
  kOverflow,    // the system dropped notices: the folder must be looked at whole (ArrivalTracker::Rescan)
};

class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
  // Waits until something happens, at most `timeout` (none: no limit), and
  // adds what happened to `events`.
  virtual WatchWait Wait(std::optional<std::chrono::milliseconds> timeout, std::vector<FolderEvent>& events) = 0;
  // Whether a program holds the entry open for writing, where the system
  // can be asked that (Windows); false where the events tell it (Linux) or
  // nothing does (scans).
  virtual bool HeldForWriting(const std::string& name) = 0;
};

// The watch through the system's notices; null with errno when the folder
// cannot be watched.
std::unique_ptr<FolderWatch> WatchFolderEvents(const std::string& native_folder);

// The watch by scans: every `interval`, the entries matching `pattern`
// (files::ListMatchingEntries) that were not there at the scan before
// arrive, those no longer there are gone. The first scan is made here; its
// entries do not arrive.
std::unique_ptr<FolderWatch> WatchFolderByScans(const std::string& native_folder, std::string pattern,
                                                std::chrono::milliseconds interval);

// What tells one file from another on the machine while it exists: its
// device and inode (on Windows its volume's serial number and its file
// index). A renaming in the folder keeps it.
struct FileKey {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  friend auto operator<=>(const FileKey&, const FileKey&) = default;
};

// The size, modification time and key of a regular file (not a folder, not
// a link); none for anything else or nothing.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units
  FileKey key;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> RegularFileStamp(const std::string& native_path);

class ArrivalTracker {
 public:
  using Clock = std::chrono::steady_clock;

  // `wanted`: whether a name is a document at all.
  ArrivalTracker(std::string native_folder, std::chrono::milliseconds settle, std::function<bool(std::string_view)> wanted);

  void Take(const FolderEvent& event, Clock::time_point now);

  // The document `name` is no new one (it was there at the start): it is
  // left alone under any name for as long as it stays in the folder.
  void Know(const std::string& name);

  // After dropped notices: `names` are what the folder holds now. Each
  // document among them that is neither known nor arriving arrives; what was
  // known of open files no longer holds, so the documents being tracked wait
  // out the settle time again; known documents no longer there are
  // forgotten.
  void Rescan(const std::vector<std::string>& names, Clock::time_point now);

  // The documents that are complete at `now`, each handed out once and known
  // from then on. Documents that went meanwhile are forgotten.
  std::vector<std::string> Ready(FolderWatch& watch, Clock::time_point now);

  // When Ready should be asked next; none while nothing is arriving.
  std::optional<Clock::time_point> NextCheck() const;

  // How many documents are kept: those arriving and those known.
  std::size_t Kept() const { return m_arriving.size() + m_known.size(); }

 private:
  struct Arriving {
    int opens = 0;               // opened and not yet closed, as the notices tell
    bool written = false;        // written to and not closed since
    std::optional<FileStamp> stamp;
    Clock::time_point stable_since;  // when the stamp last changed
    Clock::time_point next_check;
  };
  static constexpr std::chrono::milliseconds kShortestRecheck{100};
  std::string PathOf(const std::string& name) const;
  // Looks at the file again; true (and the settle time begun again) when its
  // stamp changed.
  bool Restamp(const std::string& name, Arriving& arriving, Clock::time_point now);
  // The file arrived under `name` (an arrival, a scan): tracked, unless it is
  // known, whose name is then `name`.
  void Arrive(const std::string& name, Clock::time_point now);
  void Remember(const FileKey& key, const std::string& name);
  void Forget(const FileKey& key);
  void Gone(const FolderEvent& event);

  const std::string m_folder;
  const std::chrono::milliseconds m_settle;
  const std::function<bool(std::string_view)> m_wanted;
  std::map<std::string, Arriving> m_arriving;
  // The documents known, by key and by name (as last seen), one name each.
  std::map<FileKey, std::string> m_known;
  std::map<std::string, FileKey> m_knownNames;
  // Known documents moved away from their name since the Ready before the
  // last: moved within the folder, their arrival under the new name may
  // come in the next read of notices.
  std::map<FileKey, unsigned> m_departed;  // key -> the round it left in
  unsigned m_round = 0;                    // counts the calls of Ready
};

}  // namespace files
