#include "cli/watch_loop.h"

#include <algorithm>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "files/file_system.h"
#include "texts/texts.h"

namespace cli {
namespace {

using Clock = files::ArrivalTracker::Clock;

// Even with nothing arriving, the folder is looked at this often (one stat),
// so that one that went without a notice (a parent folder moved, a share
// gone, a removal the system does not report to the watch) ends it.
constexpr std::chrono::milliseconds kFolderCheck{5000};

}  // namespace

int RunWatchLoop(const std::string& native_folder, files::FolderWatch& watch, files::ArrivalTracker& tracker,
                 const std::function<void(const std::string& native_name)>& handle) {
  std::vector<files::FolderEvent> events;
  for (;;) {
    for (const std::string& name : tracker.Ready(watch, Clock::now())) {
      handle(name);
      // A stop ends the watch after the document at hand.
      if (files::StopRequested()) return kExitDone;
    }
    if (files::StopRequested()) return kExitDone;
    std::chrono::milliseconds timeout = kFolderCheck;
    if (const std::optional<Clock::time_point> next = tracker.NextCheck()) {
      const auto until = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
      timeout = std::clamp(until, std::chrono::milliseconds(0), kFolderCheck);
    }
    events.clear();
    const files::WatchWait outcome = watch.Wait(timeout, events);
    const Clock::time_point now = Clock::now();
    switch (outcome) {
      case files::WatchWait::kStop: return kExitDone;
      case files::WatchWait::kFolderGone:
        PrintMessageUtf8(texts::FolderMissing().Utf8(), native_folder);
        return kExitFailed;
      case files::WatchWait::kOverflow:
      case files::WatchWait::kEvents:
      case files::WatchWait::kTimeout: break;
    }
    for (const files::FolderEvent& event : events) tracker.Take(event, now);
    if (outcome == files::WatchWait::kOverflow) {
      // What arrived while the notices were dropped is found in the folder.
      PrintNotice("too many changes at once in " + native_folder + ": the whole folder is looked at again");
      tracker.Rescan(files::ListMatchingEntries(native_folder + "/" + kWatchPattern), now);
    }
    if (!files::IsExistingFolder(native_folder)) {
      PrintMessageUtf8(texts::FolderMissing().Utf8(), native_folder);
      return kExitFailed;
    }
  }
}

}  // namespace cli
