// The loop of kestrune-cli watch over a scripted watch, in this process:
// after the system dropped notices (an overflow of its queue), every
// document that arrived meanwhile is handled, and none that was there at the
// start or was handled already, under its old name or a new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/watch_loop.h"
#include "files/file_system.h"
#include "watch/folder_watch.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"

namespace {

using files::FolderChange;
using files::FolderEvent;
using files::WatchWait;

// Each Wait plays the next step: it changes the folder and says what the
// system told of it; a stop once the script is over.
class ScriptedWatch : public files::FolderWatch {
 public:
  struct Step {
    std::function<void()> act;
    WatchWait outcome;
    std::vector<FolderEvent> events;
  };
  explicit ScriptedWatch(std::vector<Step> steps) : m_steps(std::move(steps)) {}

  WatchWait Wait(std::optional<std::chrono::milliseconds>, std::vector<FolderEvent>& events) override {
    if (m_next == m_steps.size()) return WatchWait::kStop;
    const Step& step = m_steps[m_next++];
    step.act();
    events.insert(events.end(), step.events.begin(), step.events.end());
    return step.outcome;
  }
  bool HeldForWriting(const std::string&) override { return false; }

 private:
  std::vector<Step> m_steps;
  std::size_t m_next = 0;
};

TEST(CliWatchLoopTest, AfterDroppedNoticesEveryDocumentThatArrivedIsHandledOnce) {
  test::TempDir folder;
  folder.WriteFile("before.pdf", "there at the start");
  files::ArrivalTracker tracker(folder.Path(), std::chrono::milliseconds(0),
                                [](std::string_view name) { return files::NameMatches(cli::kWatchPattern, name); });
  tracker.Know("before.pdf");

  ScriptedWatch watch({
      {[&] { folder.WriteFile("first.pdf", "1"); }, WatchWait::kEvents, {{FolderChange::kArrived, "first.pdf"}}},
      // Every notice dropped: two documents arrive, one arrives and goes, the
      // handled one is renamed again by hand.
      {[&] {
         folder.WriteFile("a.pdf", "a");
         folder.WriteFile("b.pdf", "b");
         folder.WriteFile("brief.pdf", "gone again");
         std::filesystem::remove(test_support::FsPath(folder.Join("brief.pdf")));
         std::filesystem::rename(test_support::FsPath(folder.Join("first_named.pdf")),
                                 test_support::FsPath(folder.Join("first_by_hand.pdf")));
       },
       WatchWait::kOverflow,
       {}},
      // Late notices of what the scan found already.
      {[] {}, WatchWait::kEvents, {{FolderChange::kArrived, "a.pdf"}, {FolderChange::kArrived, "first_by_hand.pdf"}}},
  });
  std::vector<std::string> handled;
  const int status = cli::RunWatchLoop(folder.Path(), watch, tracker, [&](const std::string& name) {
    handled.push_back(name);
    // As the watch renames: the same file under a new name.
    if (name == "first.pdf") {
      std::filesystem::rename(test_support::FsPath(folder.Join(name)),
                              test_support::FsPath(folder.Join("first_named.pdf")));
    }
  });
  EXPECT_EQ(status, cli::kExitDone);
  EXPECT_EQ(handled, (std::vector<std::string>{"first.pdf", "a.pdf", "b.pdf"}));
  EXPECT_EQ(tracker.Kept(), 4u) << "the documents in the folder, nothing arriving";
}

}  // namespace
