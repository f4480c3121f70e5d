// What both platforms share of the folder watch: the watch by scans and the
// tracker of arriving documents. The notices and the stop requests are in
// folder_watch_posix.cpp and folder_watch_windows.cpp.
#include "files/folder_watch.h"

#include <algorithm>
#include <set>

#include "files/file_system.h"

namespace files {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Keeps the names of the last scan and compares each new scan with them: {a, b} followed by {b, c}
// gives c arrived, then a gone. A file that grows, or is replaced under its own name between two
// scans, gives no event; the tracker notices that by its stamp.
class ScanningWatch : public FolderWatch {
 public:
  ScanningWatch(std::string folder, std::string pattern, std::chrono::milliseconds interval)
      : m_folder(std::move(folder)), m_pattern(std::move(pattern)), m_interval(interval) {
    const std::vector<std::string> names = Scan();
    m_names.insert(names.begin(), names.end());
    m_nextScan = ArrivalTracker::Clock::now() + m_interval;
  }

  WatchWait Wait(std::optional<std::chrono::milliseconds> timeout, std::vector<FolderEvent>& events) override {
    using Clock = ArrivalTracker::Clock;
    // Fixed once for the whole call, so that scans which find nothing new do not stretch the
    // timeout.
    const std::optional<Clock::time_point> deadline =
        timeout ? std::optional<Clock::time_point>(Clock::now() + *timeout) : std::nullopt;
    for (;;) {
      const Clock::time_point now = Clock::now();
      const Clock::time_point until = deadline ? std::min(*deadline, m_nextScan) : m_nextScan;
      // Rounded up: a rest of 0.4 ms cut down to 0 would make the loop spin until the time is
      // reached.
      if (until > now &&
          WaitForStopRequest(std::chrono::ceil<std::chrono::milliseconds>(until - now))) {
        return WatchWait::kStop;
      }
      // Needed for when the time had already come and the wait above was skipped.
      if (StopRequested()) return WatchWait::kStop;
      if (Clock::now() >= m_nextScan) {
        // Counted from now, not from the time that was due, so a late call makes one scan and not
        // several in a row to catch up.
        m_nextScan = Clock::now() + m_interval;
        // Asked before the scan, so that a missing folder is told as such and not as the going of
        // its entries.
        if (!IsExistingFolder(m_folder)) return WatchWait::kFolderGone;
        const std::vector<std::string> scanned = Scan();
        const std::set<std::string> now_there(scanned.begin(), scanned.end());
        // The caller's list may already hold events; only those added here count.
        const std::size_t before = events.size();
        for (const std::string& name : now_there) {
          if (m_names.count(name) == 0) events.push_back(FolderEvent{FolderChange::kArrived, name});
        }
        for (const std::string& name : m_names) {
          if (now_there.count(name) == 0) events.push_back(FolderEvent{FolderChange::kGone, name});
        }
        m_names = now_there;
        if (events.size() > before) return WatchWait::kEvents;
      }
      // Comes after the scan, so a timeout of zero still makes a scan that is due.
      if (deadline && Clock::now() >= *deadline) return WatchWait::kTimeout;
    }
  }

  // With scans a document is complete by its stamp alone, as no opening or closing is told either.
  bool HeldForWriting(const std::string&) override { return false; }

 private:
  std::vector<std::string> Scan() const { return ListMatchingEntries(m_folder + kSeparator + m_pattern); }

  const std::string m_folder;
  const std::string m_pattern;
  const std::chrono::milliseconds m_interval;
  // The entries of the last scan: what the folder holds, no more.
  std::set<std::string> m_names;
  // Kept from one Wait to the next: with an interval of 2 s and timeouts of 500 ms, the scan still
  // comes after 2 s.
  ArrivalTracker::Clock::time_point m_nextScan;
};

}  // namespace

std::unique_ptr<FolderWatch> WatchFolderByScans(const std::string& native_folder, std::string pattern,
                                                std::chrono::milliseconds interval) {
  return std::make_unique<ScanningWatch>(native_folder, std::move(pattern), interval);
}

ArrivalTracker::ArrivalTracker(std::string native_folder, std::chrono::milliseconds settle,
                               std::function<bool(std::string_view)> wanted, std::chrono::milliseconds expect_for)
    : m_folder(std::move(native_folder)), m_settle(settle), m_wanted(std::move(wanted)), m_expectFor(expect_for) {}

// No stamp counts as a value too: a file that went has changed, while one that was never there has
// not, and its times are left alone.
bool ArrivalTracker::Restamp(const std::string& name, Arriving& arriving, Clock::time_point now) {
  std::optional<FileStamp> stamp = RegularFileStamp(m_folder + kSeparator + name);
  if (stamp == arriving.stamp) return false;
  arriving.stamp = stamp;
  arriving.stable_since = now;
  arriving.next_check = now + m_settle;
  return true;
}

void ArrivalTracker::Take(const FolderEvent& event, Clock::time_point now) {
  if (event.change == FolderChange::kArrived) {
    // The program's own renaming arrives under its new name: no document.
    if (const auto expected = m_expected.find(event.name); expected != m_expected.end()) {
      // Used up by one arrival; the next one under this name is a document again.
      m_expected.erase(expected);
      m_arriving.erase(event.name);
      return;
    }
    if (!m_wanted(event.name)) return;
    auto [place, added] = m_arriving.try_emplace(event.name);
    // Restamp leaves the times unset when there is no file to look at, so they are set here first.
    // A repeated arrival keeps its counts of opens and writing.
    if (added) {
      place->second.stable_since = now;
      place->second.next_check = now + m_settle;
    }
    Restamp(event.name, place->second, now);
    return;
  }
  const auto found = m_arriving.find(event.name);
  if (found == m_arriving.end()) return;  // not arriving: a document there before, or handled
  Arriving& arriving = found->second;
  switch (event.change) {
    case FolderChange::kOpened: ++arriving.opens; break;
    case FolderChange::kClosed:
      // The close may belong to an open from before the tracking began, so the count stops at
      // zero.
      arriving.opens = std::max(0, arriving.opens - 1);
      // A reader's close says nothing of the writer, so the mark stays until a close after
      // writing.
      if (event.after_writing) arriving.written = false;
      Restamp(event.name, arriving, now);
      break;
    case FolderChange::kModified:
      arriving.written = true;
      Restamp(event.name, arriving, now);
      break;
    case FolderChange::kChanged: Restamp(event.name, arriving, now); break;
    case FolderChange::kGone: m_arriving.erase(found); break;
    case FolderChange::kArrived: break;
  }
}

void ArrivalTracker::Expect(const std::string& name, Clock::time_point now) { m_expected[name] = now + m_expectFor; }

void ArrivalTracker::Forget(const std::string& name) { m_expected.erase(name); }

// A lost close would otherwise leave `opens` above zero, and the document would never be ready.
// The stamps stay, so that Ready still sees a change made meanwhile.
void ArrivalTracker::Reset(Clock::time_point now) {
  for (auto& [name, arriving] : m_arriving) {
    arriving.opens = 0;
    arriving.written = false;
    arriving.stable_since = now;
    arriving.next_check = now + m_settle;
  }
}

std::vector<std::string> ArrivalTracker::Ready(FolderWatch& watch, Clock::time_point now) {
  // An expected arrival that never came (its notice dropped, the file moved
  // on at once) is not kept for ever.
  std::erase_if(m_expected, [&](const auto& expected) { return expected.second <= now; });
  std::vector<std::string> ready;
  // A file that changed or is held is looked at again after the settle
  // time, and never more often than this.
  const Clock::duration again = std::max<Clock::duration>(m_settle, kShortestRecheck);
  for (auto place = m_arriving.begin(); place != m_arriving.end();) {
    Arriving& arriving = place->second;
    if (now < arriving.next_check) {
      ++place;
      continue;
    }
    // Looks at the file even when no event came, since scans do not tell of changes in content.
    const bool changed = Restamp(place->first, arriving, now);
    if (!arriving.stamp) {
      place = m_arriving.erase(place);  // gone, or not a file
      continue;
    }
    // HeldForWriting stands last, so the system is asked only about a file that passes the other
    // tests.
    if (changed || now < arriving.stable_since + m_settle || arriving.opens > 0 || arriving.written ||
        watch.HeldForWriting(place->first)) {
      // Replaces the time Restamp may have set: with a settle time of 0 that would be `now`, and
      // the caller would be sent back here at once. This way it is 100 ms later.
      arriving.next_check = now + again;
      ++place;
      continue;
    }
    ready.push_back(place->first);
    place = m_arriving.erase(place);
  }
  return ready;
}

// The ends of expected arrivals count as well, so that Ready is called to drop them even when no
// document is arriving.
std::optional<ArrivalTracker::Clock::time_point> ArrivalTracker::NextCheck() const {
  std::optional<Clock::time_point> next;
  for (const auto& [name, arriving] : m_arriving) {
    if (!next || arriving.next_check < *next) next = arriving.next_check;
  }
  for (const auto& [name, until] : m_expected) {
    if (!next || until < *next) next = until;
  }
  return next;
}

}  // namespace files
