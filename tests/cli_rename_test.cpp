// kestrune-cli rename on a real folder: files renamed for real, ".pdf"
// appended, a taken name never replaced, --dry-run changing nothing, the
// reason of a failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/rename_failure.h"
#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/text_layer.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;
using test_support::RunCli;
using test_support::TextLayerDocument;

const std::string kRules = Sjis("請求書,報告書\r\n見積書,見積%Y%M%D.PDF\r\n");

TEST(CliRenameTest, RenamesEachDocumentAndAppendsPdf) {
  test::TempDir program;
  program.MakeFolder("docs");
  program.WriteFile("kestrune.csv", kRules);
  const std::string invoice = TextLayerDocument({Sjis("請求書")});
  const std::string estimate = TextLayerDocument({Sjis("見積書")});
  program.WriteFile("docs/x.pdf", invoice);
  program.WriteFile("docs/y.pdf", estimate);
  const test_support::CliRun run = RunCli({"rename", "--date", "2008-12-10", "docs"}, program.Path());
  EXPECT_EQ(run.out, "x.pdf\t報告書.pdf\ny.pdf\t見積081210.PDF\n");
  EXPECT_EQ(run.err, test_support::kNoDeviceRowNotice);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(program.ReadFile("docs/報告書.pdf"), invoice);
  EXPECT_EQ(program.ReadFile("docs/見積081210.PDF"), estimate);
  EXPECT_FALSE(program.Exists("docs/x.pdf"));
  EXPECT_FALSE(program.Exists("docs/y.pdf"));
}

// Two documents that get the same new name, and one that keeps its own
// name: the look before the batch names the second; the first renaming
// succeeds; the second would replace the first and fails; renaming a file to
// its own name changes nothing. Every document is still there.
TEST(CliRenameTest, TakenNamesFailAndLeaveBothDocuments) {
  test::TempDir program;
  program.MakeFolder("docs");
  program.WriteFile("kestrune.csv", kRules);
  const std::string first = TextLayerDocument({Sjis("請求書"), "first"});
  const std::string second = TextLayerDocument({Sjis("請求書"), "second"});
  const std::string memo = TextLayerDocument({"memo"});
  program.WriteFile("docs/a.pdf", first);
  program.WriteFile("docs/b.pdf", second);
  program.WriteFile("docs/c.pdf", memo);
  const test_support::CliRun run = RunCli({"rename", "--jobs", "2", "docs"}, program.Path());
  EXPECT_EQ(run.out, "a.pdf\t報告書.pdf\nc.pdf\tc.pdf\n");
  EXPECT_EQ(run.err,
            test_support::kNoDeviceRowNotice +
            "確認: 1 件の新しい名前が重複しているか、既に使われています。\n"
            "b.pdf: 確認: 報告書.pdf (重複しています)\n"
            "b.pdf: リネームに失敗しました: 旧 docs/b.pdf → 新 docs/報告書.pdf (名前が既に使われています)\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(program.ReadFile("docs/報告書.pdf"), first);
  EXPECT_EQ(program.ReadFile("docs/b.pdf"), second);
  EXPECT_EQ(program.ReadFile("docs/c.pdf"), memo);
}

TEST(CliRenameTest, DryRunPrintsThePlanAndChangesNothing) {
  test::TempDir program;
  program.MakeFolder("docs");
  program.WriteFile("kestrune.csv", kRules);
  program.WriteFile("docs/a.pdf", TextLayerDocument({Sjis("請求書")}));
  program.WriteFile("docs/b.pdf", TextLayerDocument({Sjis("請求書")}));
  // A file the list does not show takes the name of c.pdf.
  program.WriteFile("kestrune.csv", kRules + Sjis("メモ,memo.pdf.txt\r\n"));
  program.WriteFile("docs/memo.pdf.txt", "taken");
  program.WriteFile("docs/c.pdf", TextLayerDocument({Sjis("メモ")}));
  const test_support::CliRun run = RunCli({"rename", "--dry-run", "docs"}, program.Path());
  EXPECT_EQ(run.out, "a.pdf\t報告書.pdf\nb.pdf\t報告書.pdf\nc.pdf\tmemo.pdf.txt\n");
  EXPECT_EQ(run.err,
            test_support::kNoDeviceRowNotice +
            "確認: 2 件の新しい名前が重複しているか、既に使われています。\n"
            "b.pdf: 確認: 報告書.pdf (重複しています)\n"
            "c.pdf: 確認: memo.pdf.txt (名前が既に使われています)\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(program.Exists("docs/a.pdf"));
  EXPECT_TRUE(program.Exists("docs/b.pdf"));
  EXPECT_FALSE(program.Exists("docs/報告書.pdf"));
  EXPECT_FALSE(program.Exists("kestrune_history.txt"));
}

// The reason after a failed renaming, from errno: the common ones in
// Japanese, any other as the system words it (this test's locale is "C").
TEST(CliRenameTest, FailureReasons) {
  struct Row {
    int error;
    std::string reason;
  };
  const Row rows[] = {
      {EEXIST, "名前が既に使われています"},
      {ENOENT, "ファイルまたはフォルダが見つかりません"},
      {EACCES, "アクセスが拒否されました"},
      {EPERM, "アクセスが拒否されました"},
      {ENOSPC, "ディスクの空き容量が足りません"},
      {ENAMETOOLONG, "名前が長すぎます"},
      {EINVAL, "指定が正しくありません"},
      {EILSEQ, "名前に使えない文字があります"},
      {EBUSY, "使用中です"},
      {EXDEV, "別のドライブへは移せません"},
      {EIO, std::strerror(EIO)},
  };
  for (const Row& row : rows) EXPECT_EQ(cli::RenameFailureReason(row.error), row.reason) << row.error;
}

}  // namespace
