// kestrune-cli watch on a real folder with the real inotify: the program is
// started by the test and stopped with SIGTERM. Documents written slowly,
// moved in, arriving under a taken name, the rule file edited between two
// documents, the documents there before the start, the watch by scans, and
// a folder that goes; its own renamed documents and those taken back by undo
// left alone. The test waits for what it expects to see, never for a set
// time, but where a late notice is the point.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "encoding/cp932.h"
#include "journal/journal.h"
#include "tests/support/cli_run.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;
using test_support::CliProcess;
using test_support::Eventually;

class WatchTest : public ::testing::Test {
 protected:
  WatchTest() {
    program.MakeFolder("in");
    program.MakeFolder("stage");
    program.WriteFile("kestrune.csv", Sjis("請求書,報告書\r\n見積書,見積書\r\n"));
  }

  static std::string Document(const std::string& word, const std::string& name) {
    return test_support::TextLayerDocument({Sjis(word), name});
  }

  // Written beside the folder, then moved in whole.
  void MoveIn(const std::string& name, const std::string& bytes) const {
    program.WriteFile("stage/" + name, bytes);
    std::filesystem::rename(program.Join("stage/" + name), program.Join("in/" + name));
  }

  bool In(const std::string& name) const { return program.Exists("in/" + name); }

  // Started; returns once the watch is in place.
  std::unique_ptr<CliProcess> Start(const std::vector<std::string>& options) const {
    std::vector<std::string> arguments{"watch", "--settle", "0.2"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("in");
    auto watch = std::make_unique<CliProcess>(arguments, program.Path());
    EXPECT_TRUE(Eventually([&] { return watch->Err().find("kestrune-cli: watching in\n") != std::string::npos; }))
        << watch->Err();
    return watch;
  }

  test::TempDir program;
};

TEST_F(WatchTest, RenamesEachDocumentOnceItIsCompleteAndEndsWithSigterm) {
  const std::string before = Document("請求書", "there before");
  program.WriteFile("in/old.pdf", before);
  auto watch = Start({});

  // Written slowly: open and half written while another document moves in.
  const std::string slow = Document("請求書", "slow");
  const int writer = open(program.Join("in/slow.pdf").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, slow.data(), slow.size() / 2), static_cast<ssize_t>(slow.size() / 2));
  const std::string moved = Document("見積書", "moved");
  MoveIn("m.pdf", moved);
  // Printed once the document is done with, its journal closed.
  ASSERT_TRUE(Eventually([&] { return watch->Out() == "m.pdf\t見積書.pdf\n"; })) << watch->Err();
  // The watch looked at slow.pdf no later than at m.pdf, which came after it.
  EXPECT_TRUE(In("slow.pdf"));
  const int descriptors = watch->OpenDescriptors();

  const std::size_t rest = slow.size() - slow.size() / 2;
  ASSERT_EQ(write(writer, slow.data() + slow.size() / 2, rest), static_cast<ssize_t>(rest));
  close(writer);
  ASSERT_TRUE(Eventually([&] { return watch->Out().ends_with("slow.pdf\t報告書.pdf\n"); })) << watch->Err();
  EXPECT_EQ(program.ReadFile("in/報告書.pdf"), slow);
  EXPECT_EQ(watch->OpenDescriptors(), descriptors) << "nothing is left open by a document";

  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->Wait(std::chrono::seconds(20)), 0);
  // Each document once: the renamed ones that arrived under their new names
  // and the one there before the start are left alone.
  EXPECT_EQ(watch->Out(), "m.pdf\t見積書.pdf\nslow.pdf\t報告書.pdf\n");
  EXPECT_EQ(watch->Err(), test_support::kNoDeviceRowNotice + "kestrune-cli: watching in\n");
  EXPECT_EQ(program.ReadFile("in/old.pdf"), before);
  EXPECT_EQ(program.ReadFile("in/見積書.pdf"), moved);

  // One batch per document in the journal: undo takes back the last one.
  const test_support::CliRun undo = test_support::RunCli({"undo"}, program.Path());
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_TRUE(In("slow.pdf"));
  EXPECT_TRUE(In("見積書.pdf"));
}

TEST_F(WatchTest, ATakenNameLeavesTheDocumentAndAnEditedRuleFileAppliesToTheNext) {
  program.WriteFile("in/報告書.pdf", "taken");
  auto watch = Start({});
  const std::string first = Document("請求書", "first");
  MoveIn("a.pdf", first);
  ASSERT_TRUE(Eventually([&] { return watch->Err().find("a.pdf: リネームに失敗しました:") != std::string::npos; })) << watch->Err();
  EXPECT_EQ(program.ReadFile("in/a.pdf"), first);
  EXPECT_EQ(program.ReadFile("in/報告書.pdf"), "taken");

  program.WriteFile("kestrune.csv", Sjis("請求書,請求書_新\r\n"));
  const std::string second = Document("請求書", "second");
  MoveIn("b.pdf", second);
  ASSERT_TRUE(Eventually([&] { return In("請求書_新.pdf"); })) << watch->Err();
  EXPECT_EQ(program.ReadFile("in/請求書_新.pdf"), second);

  watch->Signal(SIGINT);
  EXPECT_EQ(watch->Wait(std::chrono::seconds(20)), 0);
  EXPECT_EQ(watch->Out(), "b.pdf\t請求書_新.pdf\n");
  EXPECT_EQ(watch->Err(), test_support::kNoDeviceRowNotice + "kestrune-cli: watching in\n"
                          "a.pdf: リネームに失敗しました: 旧 in/a.pdf → 新 in/報告書.pdf (名前が既に使われています)\n");
}

// --poll scans instead of waiting for notices; --existing takes the
// documents there at the start too. Both ways end when the folder goes.
TEST_F(WatchTest, ScansTakeTheDocumentsThereAtTheStartAndAFolderThatGoesEndsIt) {
  for (const bool scans : {false, true}) {
    std::filesystem::remove_all(program.Join("in"));
    program.MakeFolder("in");
    program.WriteFile("in/old.pdf", Document("見積書", "old"));
    auto watch = Start(scans ? std::vector<std::string>{"--poll", "0.1", "--existing"}
                             : std::vector<std::string>{"--existing"});
    ASSERT_TRUE(Eventually([&] { return In("見積書.pdf"); })) << watch->Err();
    MoveIn("n.pdf", Document("請求書", "new"));
    ASSERT_TRUE(Eventually([&] { return In("報告書.pdf"); })) << watch->Err();
    std::filesystem::remove_all(program.Join("in"));
    EXPECT_EQ(watch->Wait(std::chrono::seconds(20)), 1) << scans;
    EXPECT_EQ(watch->Out(), "old.pdf\t見積書.pdf\nn.pdf\t報告書.pdf\n") << scans;
    EXPECT_EQ(watch->Err(), test_support::kNoDeviceRowNotice + "kestrune-cli: watching in\nフォルダが見つかりません: in\n") << scans;
  }
}

// Under a burst of copies the notice of the watch's own renaming comes long
// after it, behind thousands of others. Here the renaming waits on the
// journal, which the test holds, while other notices queue up ahead of its
// own: the renamed document is still known as the watch's, and "%F_x" gives
// one "_x", never two.
TEST_F(WatchTest, ItsOwnRenamedDocumentsStayKnownHoweverLateTheirNoticesCome) {
  constexpr int kDocuments = 20;
  program.WriteFile("kestrune.csv", Sjis("請求書,%F_x\r\n"));
  program.WriteFile("kestrune_history.txt", "");
  const int journal = open(program.Join("kestrune_history.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(journal, LOCK_EX), 0);
  auto watch = Start({});
  const auto name = [](int index) { return "d" + std::to_string(1000 + index); };
  for (int index = 0; index < kDocuments; ++index) MoveIn(name(index) + ".pdf", Document("請求書", name(index)));

  // The watch waits for the journal (a blocked flock in /proc/locks).
  struct stat status;
  ASSERT_EQ(fstat(journal, &status), 0);
  const std::string inode = ":" + std::to_string(status.st_ino) + " ";
  ASSERT_TRUE(Eventually([&] {
    const std::string locks = test::ReadFileBytes("/proc/locks");
    for (std::size_t at = locks.find("->"); at != std::string::npos; at = locks.find("->", at + 2)) {
      if (locks.substr(at, locks.find('\n', at) - at).find(inode) != std::string::npos) return true;
    }
    return false;
  })) << watch->Err();
  for (int index = 0; index < 2000; ++index) program.WriteFile("in/n" + std::to_string(index) + ".txt", "");
  // Longer than a watch that gave its new names some seconds would wait.
  std::this_thread::sleep_for(std::chrono::seconds(11));
  close(journal);

  ASSERT_TRUE(Eventually([&] { return In(name(kDocuments - 1) + "_x.pdf"); })) << watch->Err();
  // Its notice comes after those of every renaming so far: once it is
  // renamed, any second renaming is done too.
  MoveIn("zzzzz.pdf", Document("請求書", "last"));
  ASSERT_TRUE(Eventually([&] { return In("zzzzz_x.pdf"); })) << watch->Err();
  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->Wait(std::chrono::seconds(20)), 0);
  std::string expected;
  for (int index = 0; index < kDocuments; ++index) expected += name(index) + ".pdf\t" + name(index) + "_x.pdf\n";
  EXPECT_EQ(watch->Out(), expected + "zzzzz.pdf\tzzzzz_x.pdf\n");
  EXPECT_EQ(watch->Err(), test_support::kNoDeviceRowNotice + "kestrune-cli: watching in\n");
}

// A file that undo takes back while the watch runs arrives under its old
// name, and is left alone: undo moves files only within the folder, where
// the watch knows every file it has seen by its identity.
TEST_F(WatchTest, AFileTakenBackByUndoIsLeftAlone) {
  enum class Renamed { kByTheWatch, kByRenameBefore };
  struct Case {
    Renamed how;
    const char* renamed;  // where a.pdf went
  };
  const Case rows[] = {
      {Renamed::kByTheWatch, "報告書.pdf"},
      {Renamed::kByRenameBefore, "報告書.pdf"},
  };
  for (const Case& row : rows) {
    const int shown = static_cast<int>(row.how);
    std::filesystem::remove_all(program.Join("in"));
    std::filesystem::remove(program.Join("kestrune_history.txt"));
    program.MakeFolder("in");
    const std::string document = Document("請求書", "taken back");
    std::unique_ptr<CliProcess> watch;
    if (row.how == Renamed::kByTheWatch) {
      watch = Start({});
      MoveIn("a.pdf", document);
      ASSERT_TRUE(Eventually([&] { return In(row.renamed); })) << shown << watch->Err();
    } else {
      program.WriteFile("in/a.pdf", document);
      ASSERT_EQ(test_support::RunCli({"rename", "in"}, program.Path()).exit_status, 0) << shown;
      ASSERT_TRUE(In(row.renamed)) << shown;
      watch = Start({});
    }

    const test_support::CliRun undo = test_support::RunCli({"undo"}, program.Path());
    ASSERT_EQ(undo.exit_status, 0) << shown << undo.err;
    ASSERT_TRUE(In("a.pdf")) << shown;
    // Arrives after it: once it is renamed, a.pdf was looked at.
    MoveIn("z.pdf", Document("見積書", "after"));
    ASSERT_TRUE(Eventually([&] { return In("見積書.pdf"); })) << shown << watch->Err();
    EXPECT_EQ(program.ReadFile("in/a.pdf"), document) << shown;
    EXPECT_FALSE(In(row.renamed)) << shown;
    watch->Signal(SIGTERM);
    EXPECT_EQ(watch->Wait(std::chrono::seconds(20)), 0) << shown;
    EXPECT_EQ(watch->Out(), std::string(row.how == Renamed::kByTheWatch ? "a.pdf\t報告書.pdf\n" : "") +
                                "z.pdf\t見積書.pdf\n")
        << shown;
    EXPECT_EQ(watch->Err(), test_support::kNoDeviceRowNotice + "kestrune-cli: watching in\n") << shown;
  }
}

}  // namespace
