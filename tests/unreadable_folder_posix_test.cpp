// A folder that exists but cannot be read must not look like an empty one:
// names, rename, search and watch (by notices and by scans) say
// 「フォルダを読めません: FOLDER」 and end with status 1, and the window says
// it when its list is refreshed. Rights do not stop root, so when the tests
// run as root the command (or the window's refresh) runs with the effective
// user and group of nobody.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/test_env.h"

namespace {

constexpr uid_t kNobody = 65534;

// Runs `body` as nobody when this process is root, else as it is. The real
// ids change too (root stays only the saved one, to come back), so that a
// program started meanwhile is wholly nobody: with only the effective ids
// changed it would run in the system's secure mode, where the sanitizers'
// leak checker cannot work.
void WithoutPrivileges(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  ASSERT_EQ(setresgid(kNobody, kNobody, 0), 0);
  ASSERT_EQ(setresuid(kNobody, kNobody, 0), 0);
  body();
  ASSERT_EQ(setresuid(0, 0, 0), 0);
  ASSERT_EQ(setresgid(0, 0, 0), 0);
}

// A program folder that nobody may enter, holding a rule file and the
// folder "locked", which nobody may read.
void MakeLockedFolder(const test::TempDir& program) {
  program.WriteFile("kestrune.csv", "word,name\r\n");
  program.MakeFolder("locked");
  program.WriteFile("locked/a.pdf", "%PDF-1.4");
  chmod(program.Path().c_str(), 0755);
  chmod(program.Join("kestrune.csv").c_str(), 0644);
  chmod(program.Join("locked").c_str(), 0);
}

TEST(UnreadableFolderTest, CommandsSayItAndFail) {
  const std::vector<std::vector<std::string>> commands = {
      {"names", "locked"},
      {"rename", "locked"},
      {"search", "word", "locked"},
      {"watch", "locked"},
      {"watch", "--poll", "0.1", "locked"},
  };
  for (const std::vector<std::string>& arguments : commands) {
    SCOPED_TRACE(arguments.front() + " " + arguments[1]);
    test::TempDir program;
    MakeLockedFolder(program);
    WithoutPrivileges([&] {
      test_support::CliProcess command(arguments, program.Path());
      EXPECT_EQ(command.Wait(std::chrono::seconds(10)), 1) << command.Err();
      EXPECT_EQ(command.Err(), test_support::kNoDeviceRowNotice + "フォルダを読めません: locked\n");
      EXPECT_EQ(command.Out(), "");
    });
  }
}

class UnreadableFolderWindowTest : public test::DialogTest {};

TEST_F(UnreadableFolderWindowTest, TheRefreshSaysIt) {
  MakeLockedFolder(program_dir);
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_targetFolder = CString(program_dir.Join("locked").c_str());
    WithoutPrivileges([&] { dialog.OnRefreshList(); });
    EXPECT_EQ(dialog.m_renameList.GetItemCount(), 0);
  });
  const std::vector<std::string> messages = MessageLines();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: フォルダを読めません: " + program_dir.Join("locked"));
}

}  // namespace
