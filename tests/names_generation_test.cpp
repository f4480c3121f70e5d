// Name generation through the main window over a real folder of documents:
// the question, the rule file, documents that cannot be opened, the 4-byte
// threshold, repeated generations and the selection.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp932.h"
#include "res/resource.h"
#include "rules/clock.h"
#include "tests/support/text_layer.h"
#include "window/desktop/desktop_text.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;

// A document of the TX series (PROFILE_PLAIN_BT) with these lines (UTF-8).
std::string TextDocument(std::vector<std::string_view> lines) {
  std::vector<std::string> cp932_lines;
  for (std::string_view line : lines) cp932_lines.push_back(Sjis(line));
  return test_support::TextLayerDocument(cp932_lines);
}

std::time_t NoonOfTenthDecember2008() {
  std::tm local{};
  local.tm_year = 108;
  local.tm_mon = 11;
  local.tm_mday = 10;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

std::vector<std::string> NewNames(const CRenameDlg& dialog) {
  std::vector<std::string> names;
  for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
    names.push_back(encoding::Cp932ToUtf8(dialog.m_renameList.GetItemText(row, 0).view()).text);
  }
  return names;
}

const std::string kQuestion =
    "確認: 全てのファイルを解析します\n(ファイル数によっては非常に時間がかかります)。\nよろしいですか？";
// The rule file is looked for in the current folder, which the message names.
std::string RulesMissing(const std::string& folder) {
  return "確認: リネーム条件設定ファイル kestrune.csv が見つかりません。\n現在のフォルダ " + folder +
         " に置いて実行してください。";
}
// The one box after a generation of several documents, naming those that
// could not be read.
const std::string kCannotOpen = "確認: 1 件の文書を読めませんでした。\nb.pdf: ファイルを開けません。";

// Four rows in list order:
//   a.pdf  invoice: "%Y%M%D_%F" gives 081210_a (set)
//   b.pdf  a folder, which cannot be opened as a document
//   c.pdf  estimate: "%D%M" gives 1012, 4 bytes (not set)
//   d.pdf  delivery note: "%D.%M" gives 10.12, 5 bytes (set)
class NameGenerationTest : public test::DialogTest {
 protected:
  NameGenerationTest() {
    rules::SetTimeSource([] { return NoonOfTenthDecember2008(); });
    program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
    program_dir.MakeFolder("scans/b.pdf");
    program_dir.WriteFile("scans/a.pdf", TextDocument({"株式会社ABC", "請求書"}));
    program_dir.WriteFile("scans/c.pdf", TextDocument({"見積書"}));
    program_dir.WriteFile("scans/d.pdf", TextDocument({"納品書"}));
  }
  ~NameGenerationTest() override { rules::SetTimeSource(nullptr); }

  void WriteRules() const {
    program_dir.WriteFile("kestrune.csv", Sjis("請求書,%Y%M%D_%F\r\n見積書,%D%M\r\n納品書,%D.%M\r\n"));
  }
  void Generate(CRenameDlg& dialog) const { dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick(); }
};

TEST_F(NameGenerationTest, NoToTheQuestionEndsBeforeTheRulesAreRead) {
  backend.QueueAnswer(IDNO);
  RunMainWindow([&](CRenameDlg& dialog) {
    Generate(dialog);
    EXPECT_EQ(MessageLines(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(NewNames(dialog), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
  });
}

TEST_F(NameGenerationTest, MissingRuleFileEndsBeforeTheFirstDocument) {
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    Generate(dialog);
    // No "cannot open" message: the folder b.pdf was never loaded.
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{kQuestion, RulesMissing(program_dir.Path())}));
    EXPECT_EQ(NewNames(dialog), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
  });
}

TEST_F(NameGenerationTest, FolderInPlaceOfTheRuleFileIsNotARuleFile) {
  program_dir.MakeFolder("kestrune.csv");
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_renameList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Generate(dialog);
    EXPECT_EQ(MessageLines(), std::vector<std::string>{RulesMissing(program_dir.Path())});
  });
}

TEST_F(NameGenerationTest, AUtf8RuleFileOfMoreThan64RulesSaysSoOnceAndApplies) {
  // Saved by a Linux text editor: UTF-8 with its byte-order mark, and more
  // rules than the table holds; the 64th is the one that matches.
  std::string file = "\xEF\xBB\xBF";
  for (int rule = 0; rule < 63; ++rule) file += "未使用" + std::to_string(rule) + ",x\n";
  file += "請求書,請求書%Y%M%D\n見積書,never\n";
  program_dir.WriteFile("kestrune.csv", file);
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    Generate(dialog);
    EXPECT_EQ(MessageLines(),
              (std::vector<std::string>{kQuestion, "確認: リネーム条件が64件を超えています。65件目以降は使われません。",
                                        kCannotOpen}));
    EXPECT_EQ(NewNames(dialog), (std::vector<std::string>{"請求書081210", "b.pdf", "c.pdf", "d.pdf"}));
  });
}

// The example rule file that kestrune writes names an invoice as the
// introduction of the README says: "請求書" gives 081210_請求書 on 10
// December 2008 (the renaming adds ".pdf").
TEST_F(NameGenerationTest, TheExampleRulesNameAnInvoiceByTheDay) {
  program_dir.WriteFile("kestrune.csv", app::NewRuleFileBytes());
  program_dir.WriteFile("scans/a.pdf", TextDocument({"御請求書", "合計 10,500円"}));
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_renameList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Generate(dialog);
    EXPECT_TRUE(MessageLines().empty());
    EXPECT_EQ(NewNames(dialog)[0], "081210_請求書");
  });
}

TEST_F(NameGenerationTest, AllDocumentsPastOneThatCannotBeOpened) {
  WriteRules();
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    Generate(dialog);
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{kQuestion, kCannotOpen}));
    EXPECT_EQ(NewNames(dialog), (std::vector<std::string>{"081210_a", "b.pdf", "c.pdf", "10.12"}));
    EXPECT_EQ(dialog.m_renameList.GetItemText(0, 1).str(), "a.pdf");
    EXPECT_EQ(encoding::Cp932ToUtf8(dialog.StatusText().view()).text,
              "4 件中 2 件に新しい名前を付けました (2 件は条件に合いませんでした)");
  });
}

// Named pipes of Windows live in \\.\pipe\, never in a folder of documents.
#ifndef _WIN32
TEST_F(NameGenerationTest, NamedPipeCalledLikeAPdfIsNotWaitedFor) {
  WriteRules();
  std::filesystem::remove(program_dir.Join("scans/b.pdf"));
  ASSERT_EQ(mkfifo(program_dir.Join("scans/b.pdf").c_str(), 0600), 0);
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    Generate(dialog);
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{kQuestion, kCannotOpen}));
    EXPECT_EQ(NewNames(dialog), (std::vector<std::string>{"081210_a", "b.pdf", "c.pdf", "10.12"}));
  });
}
#endif

TEST_F(NameGenerationTest, SecondGenerationReplacesAndKeepsShortResults) {
  WriteRules();
  backend.QueueAnswer(IDYES);
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    Generate(dialog);
    ui::ListView& list = *dialog.m_renameList.Control();
    list.UserEndLabelEdit(0, "edited");
    list.UserEndLabelEdit(2, Sjis("見積"));
    Generate(dialog);
    // Row 0 is generated afresh, not appended to; row 2's 4-byte result
    // leaves the user's edit.
    EXPECT_EQ(NewNames(dialog), (std::vector<std::string>{"081210_a", "b.pdf", "見積", "10.12"}));
  });
}

TEST_F(NameGenerationTest, SelectedRowsOnlyWithoutTheQuestion) {
  WriteRules();
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_renameList.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    Generate(dialog);
    EXPECT_TRUE(MessageLines().empty());
    EXPECT_EQ(NewNames(dialog), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf", "10.12"}));
    EXPECT_EQ(dialog.m_renameList.GetNextItem(-1, LVNI_SELECTED), 3);
  });
}

TEST_F(NameGenerationTest, RulesAreReadAfreshForEachGeneration) {
  WriteRules();
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_renameList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Generate(dialog);
    program_dir.WriteFile("kestrune.csv", Sjis("株式会社,%L2_%L1\n"));
    Generate(dialog);
    EXPECT_EQ(NewNames(dialog)[0], "株式会社ABC_ABC");
  });
}

}  // namespace
