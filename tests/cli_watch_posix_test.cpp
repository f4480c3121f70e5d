// kestrune-cli watch on a real folder with the real inotify: the program is
// started by the test and stopped with SIGTERM. Documents written slowly,
// moved in, arriving under a taken name, the rule file edited between two
// documents, the documents there before the start, the watch by scans, and
// a folder that goes. The test waits for what it expects to see, never for
// a set time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "encoding/cp932.h"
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

}  // namespace
