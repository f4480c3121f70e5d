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
// time. Both keep only what they need for the documents that are arriving,
// so that weeks of running do not make them grow.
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
};

enum class WatchWait {
  kEvents,      // events were added
  kTimeout,
  kStop,        // a stop was requested
  kFolderGone,  // the folder was removed, moved, or its file system unmounted
  kOverflow,    // the system dropped notices: what arrives meanwhile may be missed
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

// The size and modification time of a regular file (not a folder, not a
// link); none for anything else or nothing.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> RegularFileStamp(const std::string& native_path);

class ArrivalTracker {
 public:
  using Clock = std::chrono::steady_clock;

  // `wanted`: whether a name is a document at all. `expect_for`: how long an
  // arrival announced by Expect is waited for.
  ArrivalTracker(std::string native_folder, std::chrono::milliseconds settle, std::function<bool(std::string_view)> wanted,
                 std::chrono::milliseconds expect_for);

  void Take(const FolderEvent& event, Clock::time_point now);

  // The program itself is about to move a document to `name` in the folder:
  // that arrival is no new document. Forget undoes it (the move failed).
  void Expect(const std::string& name, Clock::time_point now);
  void Forget(const std::string& name);

  // After dropped notices: what was known of open files no longer holds; the
  // documents being tracked wait out the settle time again.
  void Reset(Clock::time_point now);

  // The documents that are complete at `now`, each handed out once and then
  // forgotten. Documents that went meanwhile are forgotten too.
  std::vector<std::string> Ready(FolderWatch& watch, Clock::time_point now);

  // When Ready should be asked next; none while nothing is arriving.
  std::optional<Clock::time_point> NextCheck() const;

  // How many names are kept: the documents arriving and the arrivals
  // expected.
  std::size_t Kept() const { return m_arriving.size() + m_expected.size(); }

 private:
  struct Arriving {
    int opens = 0;               // opened and not yet closed, as the notices tell
    bool written = false;        // written to and not closed since
    std::optional<FileStamp> stamp;
    Clock::time_point stable_since;  // when the stamp last changed
    Clock::time_point next_check;
  };
  static constexpr std::chrono::milliseconds kShortestRecheck{100};
  // Looks at the file again; true (and the settle time begun again) when its
  // stamp changed.
  bool Restamp(const std::string& name, Arriving& arriving, Clock::time_point now);

  const std::string m_folder;
  const std::chrono::milliseconds m_settle;
  const std::function<bool(std::string_view)> m_wanted;
  const std::chrono::milliseconds m_expectFor;
  std::map<std::string, Arriving> m_arriving;
  std::map<std::string, Clock::time_point> m_expected;  // name -> until when
};

}  // namespace files
