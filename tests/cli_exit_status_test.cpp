// kestrune-cli's exit status and messages over folders, as one table of real
// runs: documents that cannot be read (not loaded, or their profile failed),
// folders that are not there, rule files that are missing, a renaming
// refused. Every document message of a folder run names its document.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;
using test_support::TextLayerDocument;

struct RunCase {
  const char* name;
  bool rule_file;  // ./kestrune.csv is there
  std::vector<std::string> arguments;
  std::string expected_out;
  std::string expected_err;
  int expected_status;
};

// The program folder of every row:
//   docs/   a.pdf (請求書), b.pdf (memo), e.pdf (a folder: cannot be read)
//   good/   x.pdf (請求書), y.pdf (memo)
//   taken/  a.pdf and b.pdf, both 請求書: both would become 報告書.pdf
//   sjis/   請求.pdf (a folder: cannot be read)
//   cut/    z.pdf, a compressed stream cut off at the end of the file
void MakeProgramFolder(const test::TempDir& program, bool rule_file) {
  if (rule_file) program.WriteFile("kestrune.csv", Sjis("請求書,報告書\r\n"));
  for (const char* folder : {"docs", "good", "taken", "sjis", "cut"}) program.MakeFolder(folder);
  program.WriteFile("docs/a.pdf", TextLayerDocument({Sjis("請求書")}));
  program.WriteFile("docs/b.pdf", TextLayerDocument({"memo"}));
  program.MakeFolder("docs/e.pdf");
  program.WriteFile("good/x.pdf", TextLayerDocument({Sjis("請求書")}));
  program.WriteFile("good/y.pdf", TextLayerDocument({"memo"}));
  program.WriteFile("taken/a.pdf", TextLayerDocument({Sjis("請求書"), "first"}));
  program.WriteFile("taken/b.pdf", TextLayerDocument({Sjis("請求書"), "second"}));
  program.MakeFolder("sjis/請求.pdf");
  program.WriteFile("cut/z.pdf", "/FlateDecode stream");
}

// gtest names a failing row by this.
void PrintTo(const RunCase& row, std::ostream* out) { *out << row.name; }

class CliRunTest : public testing::TestWithParam<RunCase> {};

TEST_P(CliRunTest, ExitStatusAndMessages) {
  const RunCase& row = GetParam();
  test::TempDir program;
  MakeProgramFolder(program, row.rule_file);
  const test_support::CliRun run = test_support::RunCli(row.arguments, program.Path());
  EXPECT_EQ(run.out, row.expected_out);
  std::string expected_err = row.expected_err;
  if (const std::size_t folder = expected_err.find("PROGRAM_FOLDER"); folder != std::string::npos) {
    expected_err.replace(folder, std::string_view("PROGRAM_FOLDER").size(), program.Path());
  }
  EXPECT_EQ(run.err, expected_err);
  EXPECT_EQ(run.exit_status, row.expected_status);
}

// Said first by names, rename and search when no device row was chosen, as
// in every row here but the one with --profile.
const std::string& kNotice = test_support::kNoDeviceRowNotice;
const std::string kCannotOpenE = "e.pdf: 原因不明のエラー: ファイルを開けません。\n";
const std::string kNoFolder = "フォルダが見つかりません: nosuch\n";
// The start folder's rule file is looked for in the current folder, named
// by the message: PROGRAM_FOLDER stands for the folder the test runs in.
const std::string kStartFolderRuleFile =
    "確認: リネーム条件設定ファイル kestrune.csv が見つかりません。\\n現在のフォルダ PROGRAM_FOLDER "
    "に置いて実行してください。\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, CliRunTest,
    testing::Values(
        RunCase{"NamesAllRead", true, {"names", "good"}, "x.pdf\t報告書\ny.pdf\ty.pdf\n", kNotice, 0},
        RunCase{"NamesDocumentNotRead", true, {"names", "docs"}, "a.pdf\t報告書\nb.pdf\tb.pdf\ne.pdf\te.pdf\n",
                kNotice + kCannotOpenE, 1},
        RunCase{"NamesRawNamesTheDocumentInShiftJis", true, {"names", "--raw", "sjis"}, Sjis("請求.pdf\t請求.pdf\n"),
                kNotice + Sjis("請求.pdf") + ": 原因不明のエラー: ファイルを開けません。\n", 1},
        RunCase{"NamesProfileFailed", true, {"names", "--profile", "3", "cut"}, "z.pdf\tz.pdf\n",
                "z.pdf: Fatal error: ZIP routine error : buffer error\n", 1},
        RunCase{"RenameDocumentNotRead", true, {"rename", "docs"}, "a.pdf\t報告書.pdf\nb.pdf\tb.pdf\ne.pdf\te.pdf\n",
                kNotice + kCannotOpenE, 1},
        RunCase{"RenameDryRunDocumentNotRead", true, {"rename", "--dry-run", "docs"},
                "a.pdf\t報告書.pdf\nb.pdf\tb.pdf\ne.pdf\te.pdf\n", kNotice + kCannotOpenE, 1},
        // search's 1 means "nothing found"; a document not read does not change it.
        RunCase{"SearchFoundDespiteDocumentNotRead", true, {"search", "請求書", "docs"}, "a.pdf\n",
                kNotice + kCannotOpenE, 0},
        RunCase{"RenameNameTaken", true, {"rename", "taken"}, "a.pdf\t報告書.pdf\n",
                kNotice +
                    "確認: 1 件の新しい名前が重複しているか、既に使われています。\n"
                    "b.pdf: 確認: 報告書.pdf (重複しています)\n"
                    "b.pdf: リネームに失敗しました: 旧 taken/b.pdf → 新 taken/報告書.pdf (名前が既に使われています)\n",
                1},
        RunCase{"NamesNoFolder", true, {"names", "nosuch"}, "", kNotice + kNoFolder, 1},
        RunCase{"RenameNoFolder", true, {"rename", "nosuch"}, "", kNotice + kNoFolder, 1},
        RunCase{"SearchNoFolder", true, {"search", "memo", "nosuch"}, "", kNotice + kNoFolder, 1},
        RunCase{"NamesFolderIsAFile", true, {"names", "docs/a.pdf"}, "",
                kNotice + "フォルダが見つかりません: docs/a.pdf\n", 1},
        RunCase{"SearchFolderIsAFile", true, {"search", "memo", "docs/a.pdf"}, "",
                kNotice + "フォルダが見つかりません: docs/a.pdf\n", 1},
        RunCase{"NoFolderIsSaidBeforeNoRuleFile", false, {"names", "nosuch"}, "", kNotice + kNoFolder, 1},
        RunCase{"NamesStartFolderRuleFileMissing", false, {"names", "docs"}, "", kNotice + kStartFolderRuleFile, 1},
        RunCase{"RenameStartFolderRuleFileMissing", false, {"rename", "docs"}, "", kNotice + kStartFolderRuleFile, 1},
        RunCase{"NamesGivenRuleFileMissing", true, {"names", "--rules", "docs/my_rules.csv", "docs"}, "",
                kNotice + "確認: リネーム条件設定ファイル docs/my_rules.csv が見つかりません。\n", 1},
        RunCase{"RenameGivenRuleFileIsAFolder", true, {"rename", "--rules=docs", "good"}, "",
                kNotice + "確認: リネーム条件設定ファイル docs が見つかりません。\n", 1}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
