// kestrune-cli watch on Windows: ReadDirectoryChangesW behind the same
// watch. A document moved in is renamed; removing the folder ends the watch
// (a Windows program started without a console gets no Ctrl+C).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "encoding/cp932.h"
#include "watch/folder_watch.h"
#include "tests/support/cli_run.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;
using test_support::Eventually;
using test_support::FsPath;

TEST(WatchWindowsTest, RenamesADocumentMovedInAndEndsWhenTheFolderIsMovedAway) {
  test::TempDir program;
  program.MakeFolder("in");
  program.MakeFolder("stage");
  program.WriteFile("kestrune.csv", Sjis("請求書,報告書\r\n"));
  test_support::CliProcess watch({"watch", "--settle", "0.2", "in"}, program.Path());
  ASSERT_TRUE(Eventually([&] { return watch.Err().find("kestrune-cli: watching in\n") != std::string::npos; }))
      << watch.Err();

  const std::string document = test_support::TextLayerDocument({Sjis("請求書")});
  program.WriteFile("stage/a.pdf", document);
  std::filesystem::rename(FsPath(program.Join("stage\\a.pdf")), FsPath(program.Join("in\\a.pdf")));
  ASSERT_TRUE(Eventually([&] { return program.Exists("in\\報告書.pdf"); })) << watch.Err();
  EXPECT_EQ(program.ReadFile("in\\報告書.pdf"), document);

  std::filesystem::rename(FsPath(program.Join("in")), FsPath(program.Join("away")));
  EXPECT_EQ(watch.Wait(std::chrono::seconds(30)), 1);
  EXPECT_EQ(watch.Out(), "a.pdf\t報告書.pdf\n");
  EXPECT_EQ(watch.Err(), test_support::kNoDeviceRowNotice + "kestrune-cli: watching in\nフォルダが見つかりません: in\n");
}

}  // namespace

// More changes than ReadDirectoryChangesW's buffer holds between two reads
// are told as dropped notices, never as the end of the folder.
TEST(WatchWindowsTest, TooManyChangesAtOnceAreToldAsDroppedNotices) {
  test::TempDir folder;
  std::unique_ptr<files::FolderWatch> watch = files::WatchFolderEvents(folder.Path());
  ASSERT_TRUE(watch);
  for (int index = 0; index < 3000; ++index) folder.WriteFile("n" + std::to_string(index) + ".pdf", "x");
  std::vector<files::FolderEvent> events;
  files::WatchWait outcome = files::WatchWait::kEvents;
  while (outcome == files::WatchWait::kEvents) outcome = watch->Wait(std::chrono::milliseconds(2000), events);
  EXPECT_EQ(outcome, files::WatchWait::kOverflow) << events.size() << " events";
}
