// What both platforms share of the folder watch: the watch by scans and the
// tracker of arriving documents. The notices and the stop requests are in
// folder_watch_posix.cpp and folder_watch_windows.cpp.
#include "watch/folder_watch.h"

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
    const std::optional<Clock::time_point> deadline =
        timeout ? std::optional<Clock::time_point>(Clock::now() + *timeout) : std::nullopt;
    for (;;) {
      const Clock::time_point now = Clock::now();
      const Clock::time_point until = deadline ? std::min(*deadline, m_nextScan) : m_nextScan;
      if (until > now &&
          WaitForStopRequest(std::chrono::ceil<std::chrono::milliseconds>(until - now))) {
        return WatchWait::kStop;
      }
      if (StopRequested()) return WatchWait::kStop;
      if (Clock::now() >= m_nextScan) {
        m_nextScan = Clock::now() + m_interval;
        if (!IsExistingFolder(m_folder)) return WatchWait::kFolderGone;
        const std::vector<std::string> scanned = Scan();
        const std::set<std::string> now_there(scanned.begin(), scanned.end());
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
      if (deadline && Clock::now() >= *deadline) return WatchWait::kTimeout;
    }
  }

  bool HeldForWriting(const std::string&) override { return false; }

 private:
  std::vector<std::string> Scan() const { return ListMatchingEntries(m_folder + kSeparator + m_pattern); }

  const std::string m_folder;
  const std::string m_pattern;
  const std::chrono::milliseconds m_interval;
  // The entries of the last scan: what the folder holds, no more.
  std::set<std::string> m_names;
  ArrivalTracker::Clock::time_point m_nextScan;
};

}  // namespace

std::unique_ptr<FolderWatch> WatchFolderByScans(const std::string& native_folder, std::string pattern,
                                                std::chrono::milliseconds interval) {
  return std::make_unique<ScanningWatch>(native_folder, std::move(pattern), interval);
}

ArrivalTracker::ArrivalTracker(std::string native_folder, std::chrono::milliseconds settle,
                               std::function<bool(std::string_view)> wanted)
    : m_folder(std::move(native_folder)), m_settle(settle), m_wanted(std::move(wanted)) {}

std::string ArrivalTracker::PathOf(const std::string& name) const { return m_folder + kSeparator + name; }

bool ArrivalTracker::Restamp(const std::string& name, Arriving& arriving, Clock::time_point now) {
  std::optional<FileStamp> stamp = RegularFileStamp(PathOf(name));
  if (stamp == arriving.stamp) return false;
  arriving.stamp = stamp;
  arriving.stable_since = now;
  arriving.next_check = now + m_settle;
  return true;
}

void ArrivalTracker::Remember(const FileKey& key, const std::string& name) {
  m_departed.erase(key);
  // A name holds one file: a known one it held before is no longer there.
  if (const auto held = m_knownNames.find(name); held != m_knownNames.end() && held->second != key) {
    m_known.erase(held->second);
  }
  auto [place, added] = m_known.try_emplace(key, name);
  if (!added && place->second != name) {
    m_knownNames.erase(place->second);
    place->second = name;
  }
  m_knownNames[name] = key;
}

void ArrivalTracker::Forget(const FileKey& key) {
  const auto found = m_known.find(key);
  if (found == m_known.end()) return;
  m_knownNames.erase(found->second);
  m_known.erase(found);
}

void ArrivalTracker::Arrive(const std::string& name, Clock::time_point now) {
  if (!m_wanted(name)) return;
  const std::optional<FileStamp> stamp = RegularFileStamp(PathOf(name));
  if (stamp && (m_known.count(stamp->key) > 0 || m_departed.count(stamp->key) > 0)) {
    // A document the watch is done with, under a name of its own or another.
    Remember(stamp->key, name);
    m_arriving.erase(name);
    return;
  }
  auto [place, added] = m_arriving.try_emplace(name);
  if (added || place->second.stamp != stamp) {
    place->second.stamp = stamp;
    place->second.stable_since = now;
    place->second.next_check = now + m_settle;
  }
}

void ArrivalTracker::Gone(const FolderEvent& event) {
  m_arriving.erase(event.name);
  const auto known = m_knownNames.find(event.name);
  if (known == m_knownNames.end()) return;
  const FileKey key = known->second;
  // A late notice of a file that the name held before.
  const std::optional<FileStamp> there = RegularFileStamp(PathOf(event.name));
  if (there && there->key == key) return;
  Forget(key);
  // Moved, it may arrive under another name; removed, its key may soon be
  // another file's.
  if (event.moved) m_departed[key] = m_round;
}

void ArrivalTracker::Take(const FolderEvent& event, Clock::time_point now) {
  switch (event.change) {
    case FolderChange::kArrived: Arrive(event.name, now); return;
    case FolderChange::kGone: Gone(event); return;
    default: break;
  }
  const auto found = m_arriving.find(event.name);
  if (found == m_arriving.end()) return;  // not arriving: a document there before, or handled
  Arriving& arriving = found->second;
  switch (event.change) {
    case FolderChange::kOpened: ++arriving.opens; break;
    case FolderChange::kClosed:
      arriving.opens = std::max(0, arriving.opens - 1);
      if (event.after_writing) arriving.written = false;
      Restamp(event.name, arriving, now);
      break;
    case FolderChange::kModified:
      arriving.written = true;
      Restamp(event.name, arriving, now);
      break;
    case FolderChange::kChanged: Restamp(event.name, arriving, now); break;
    case FolderChange::kArrived:
    case FolderChange::kGone: break;
  }
}

void ArrivalTracker::Know(const std::string& name) {
  if (const std::optional<FileStamp> stamp = RegularFileStamp(PathOf(name))) Remember(stamp->key, name);
}

void ArrivalTracker::Rescan(const std::vector<std::string>& names, Clock::time_point now) {
  for (auto& [name, arriving] : m_arriving) {
    arriving.opens = 0;
    arriving.written = false;
    arriving.stable_since = now;
    arriving.next_check = now + m_settle;
  }
  std::set<FileKey> seen;
  for (const std::string& name : names) {
    Arrive(name, now);
    if (const auto known = m_knownNames.find(name); known != m_knownNames.end()) seen.insert(known->second);
  }
  // Gone while the notices were dropped.
  std::erase_if(m_known, [&](const auto& known) { return seen.count(known.first) == 0; });
  std::erase_if(m_knownNames, [&](const auto& known) { return seen.count(known.second) == 0; });
  m_departed.clear();
}

std::vector<std::string> ArrivalTracker::Ready(FolderWatch& watch, Clock::time_point now) {
  // A moved file's arrival comes in the same read of notices as its leaving,
  // or in the next one at the latest.
  std::erase_if(m_departed, [&](const auto& departed) { return departed.second + 1 < m_round; });
  ++m_round;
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
    const bool changed = Restamp(place->first, arriving, now);
    if (!arriving.stamp) {
      place = m_arriving.erase(place);  // gone, or not a file
      continue;
    }
    if (changed || now < arriving.stable_since + m_settle || arriving.opens > 0 || arriving.written ||
        watch.HeldForWriting(place->first)) {
      arriving.next_check = now + again;
      ++place;
      continue;
    }
    ready.push_back(place->first);
    Remember(arriving.stamp->key, place->first);
    place = m_arriving.erase(place);
  }
  return ready;
}

std::optional<ArrivalTracker::Clock::time_point> ArrivalTracker::NextCheck() const {
  std::optional<Clock::time_point> next;
  for (const auto& [name, arriving] : m_arriving) {
    if (!next || arriving.next_check < *next) next = arriving.next_check;
  }
  return next;
}

}  // namespace files
