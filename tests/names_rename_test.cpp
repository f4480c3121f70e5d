// Rename execution through the main window over a real folder: the ".pdf"
// rule, names that are taken, empty or the file's own, sub-folders, refused
// bytes, the question and the selection. No case may lose or replace a
// document: every file holds its original name as content, and the folder's
// whole content is compared afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <map>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "res/resource.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;
using encoding::Sjis;
using Folder = std::map<std::string, std::string>;  // UTF-8 path below the folder -> bytes

std::string Utf8(const CString& cp932) { return encoding::Cp932ToUtf8(cp932.view()).text; }

// The row whose current name (column 1) is `current`, UTF-8.
int RowOf(const CRenameDlg& dialog, const std::string& current) {
  for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
    if (Utf8(dialog.m_renameList.GetItemText(row, 1)) == current) return row;
  }
  ADD_FAILURE() << "no row " << current;
  return -1;
}

std::vector<std::string> Column(const CRenameDlg& dialog, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
    texts.push_back(Utf8(dialog.m_renameList.GetItemText(row, column)));
  }
  return texts;
}

// A failed renaming as the window names it: the platform's separator, in
// the new name too, and the reason.
std::string Failure(const std::string& current, std::string renamed, const std::string& reason) {
  const std::string folder = std::string("scans") + test::TempDir::kSeparator;
  for (char& c : renamed) c = c == '\\' ? test::TempDir::kSeparator : c;
  return "Error: 旧:" + folder + current + "\n新:" + folder + renamed + "\nのリネームに失敗しました。 (" + reason + ")";
}

class RenameTest : public test::DialogTest {
 protected:
  RenameTest() {
    program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
    program_dir.MakeFolder("scans");
  }

  // Files named by `names`, each holding its own name.
  void Fill(const std::vector<std::string>& names) const {
    for (const std::string& name : names) program_dir.WriteFile("scans/" + name, name);
  }

  Folder Content() const {
    Folder content;
    const fs::path root = test_support::FsPath(program_dir.Join("scans"));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) {
        content[test_support::Utf8GenericPath(fs::relative(entry.path(), root))] =
            test::ReadFileBytes(test_support::Utf8Path(entry.path()));
      }
    }
    return content;
  }

  void SetNewName(CRenameDlg& dialog, const std::string& current, const std::string& renamed) const {
    dialog.m_renameList.SetItemText(RowOf(dialog, current), 0, Sjis(renamed).c_str());
  }
  void Select(CRenameDlg& dialog, const std::string& current) const {
    dialog.m_renameList.SetItemState(RowOf(dialog, current), LVIS_SELECTED, LVIS_SELECTED);
  }
  void Rename(CRenameDlg& dialog) const { dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick(); }
};

struct RenameCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> rows;  // current name -> column 0, UTF-8, all selected
  Folder after;                                            // the folder's files afterwards
  std::vector<std::string> messages;
  // Column 0 after the list is rebuilt; empty: each row's current name.
  std::vector<std::string> column0_after = {};
  friend void PrintTo(const RenameCase& row, std::ostream* out) { *out << row.name; }
};

class RenameTableTest : public RenameTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTableTest, SelectedRows) {
  const RenameCase& row = GetParam();
  std::vector<std::string> names;
  for (const auto& [current, renamed] : row.rows) names.push_back(current);
  Fill(names);
  program_dir.MakeFolder("scans/sub");
  RunMainWindow([&](CRenameDlg& dialog) {
    for (const auto& [current, renamed] : row.rows) {
      SetNewName(dialog, current, renamed);
      Select(dialog, current);
    }
    Rename(dialog);
    EXPECT_EQ(MessageLines(), row.messages);
    EXPECT_EQ(Content(), row.after);
    // The list is rebuilt from the folder; a row that failed keeps its
    // proposed name.
    EXPECT_EQ(Column(dialog, 0), row.column0_after.empty() ? Column(dialog, 1) : row.column0_after);
    EXPECT_EQ(dialog.m_renameList.GetNextItem(-1, LVNI_SELECTED), -1);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameTableTest,
    ::testing::Values(
        RenameCase{"PdfAppended", {{"a.pdf", "報告"}}, {{"報告.pdf", "a.pdf"}}, {}},
        RenameCase{"UpperCaseExtensionKept", {{"a.pdf", "報告.PDF"}}, {{"報告.PDF", "a.pdf"}}, {}},
        RenameCase{"PdfInsideTheName", {{"a.pdf", "report.pdf.old"}}, {{"report.pdf.old", "a.pdf"}}, {}},
        RenameCase{"EmptyNameBecomesExtension", {{"a.pdf", ""}}, {{".pdf", "a.pdf"}}, {}},
        RenameCase{"OwnNameKeepsTheFileQuietly", {{"a.pdf", "a.pdf"}}, {{"a.pdf", "a.pdf"}}, {}},
        RenameCase{"ChainFreedEarlierInTheBatch",
                   {{"a.pdf", "x"}, {"b.pdf", "a"}},
                   {{"x.pdf", "a.pdf"}, {"a.pdf", "b.pdf"}},
                   {}},
        RenameCase{"BackslashIntoSubFolder", {{"a.pdf", "sub\\x"}}, {{"sub/x.pdf", "a.pdf"}}, {}},
        RenameCase{"BackslashIntoMissingFolder",
                   {{"a.pdf", "none\\x"}},
                   {{"a.pdf", "a.pdf"}},
                   {Failure("a.pdf", "none\\x.pdf", "ファイルまたはフォルダが見つかりません")},
                   {"none\\x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// New names that would fail for certain are found before the batch and
// asked about once. Yes renames the other rows, and the rows found keep their
// files and, in column 0, what was typed; No renames nothing.
struct CheckCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> rows;  // current name -> column 0, UTF-8, all selected
  std::vector<std::string> before_only;                   // files of the folder outside the list
  std::string question_rows;                              // the lines between the first and the last
  Folder after_yes;
  std::vector<std::string> column0_after_yes;             // in list order
  friend void PrintTo(const CheckCase& row, std::ostream* out) { *out << row.name; }
};

class RenameCheckTest : public RenameTest,
                        public ::testing::WithParamInterface<std::tuple<CheckCase, int>> {};

TEST_P(RenameCheckTest, OneQuestionBeforeTheBatch) {
  const auto& [row, answer] = GetParam();
  std::vector<std::string> names = row.before_only;
  for (const auto& [current, renamed] : row.rows) names.push_back(current);
  Fill(names);
  const Folder before = Content();
  backend.QueueAnswer(answer);
  RunMainWindow([&](CRenameDlg& dialog) {
    std::vector<std::string> typed;
    for (const auto& [current, renamed] : row.rows) {
      SetNewName(dialog, current, renamed);
      Select(dialog, current);
    }
    typed = Column(dialog, 0);
    Rename(dialog);
    const std::string count = std::to_string(row.question_rows.empty() ? 0 : std::count(row.question_rows.begin(),
                                                                                        row.question_rows.end(), '\n'));
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"確認: " + count +
                                                       " 件の新しい名前が重複しているか、既に使われています。\n" +
                                                       row.question_rows + "重複しないものだけリネームしますか？"});
    if (answer == IDYES) {
      EXPECT_EQ(Content(), row.after_yes);
      EXPECT_EQ(Column(dialog, 0), row.column0_after_yes);
    } else {
      EXPECT_EQ(Content(), before);
      EXPECT_EQ(Column(dialog, 0), typed);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameCheckTest,
    ::testing::Combine(
        ::testing::Values(
            CheckCase{"DuplicateWithinTheBatch",
                      {{"a.pdf", "same.pdf"}, {"b.pdf", "same"}, {"c.pdf", "c2"}},
                      {},
                      "b.pdf → same.pdf (重複しています)\n",
                      {{"same.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}, {"c2.pdf", "c.pdf"}},
                      {"same", "c2.pdf", "same.pdf"}},
            CheckCase{"TakenByARowRenamedLater",
                      {{"a.pdf", "b.pdf"}, {"b.pdf", "c.pdf"}},
                      {},
                      "a.pdf → b.pdf (名前が既に使われています)\n",
                      {{"a.pdf", "a.pdf"}, {"c.pdf", "b.pdf"}},
                      {"b.pdf", "c.pdf"}},
            CheckCase{"TakenByAnEntryTheListDoesNotShow",
                      {{"a.pdf", "notes.pdf.txt"}},
                      {"notes.pdf.txt"},
                      "a.pdf → notes.pdf.txt (名前が既に使われています)\n",
                      {{"a.pdf", "a.pdf"}, {"notes.pdf.txt", "notes.pdf.txt"}},
                      {"notes.pdf.txt"}},
            CheckCase{"ControlByteCannotBeHeld",
                      {{"a.pdf", "bad\rname"}, {"b.pdf", "good"}},
                      {},
                      "a.pdf → bad?name.pdf (ファイル名に使えない文字を含んでいます)\n",
                      {{"a.pdf", "a.pdf"}, {"good.pdf", "b.pdf"}},
                      {"bad\rname", "good.pdf"}}),
        ::testing::Values(IDYES, IDNO)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == IDYES ? "Yes" : "No");
    });

TEST_F(RenameTest, TheQuestionListsTenNamesAndCountsTheRest) {
  std::vector<std::string> names;
  for (int index = 0; index < 13; ++index) names.push_back("d" + std::to_string(100 + index) + ".pdf");
  Fill(names);
  backend.QueueAnswer(IDYES);  // renaming all rows
  backend.QueueAnswer(IDNO);
  RunMainWindow([&](CRenameDlg& dialog) {
    for (const std::string& name : names) SetNewName(dialog, name, "same");
    Rename(dialog);
  });
  ASSERT_EQ(MessageLines().size(), 2u);
  std::string expected = "確認: 12 件の新しい名前が重複しているか、既に使われています。\n";
  for (int index = 1; index <= 10; ++index) expected += "d" + std::to_string(100 + index) + ".pdf → same.pdf (重複しています)\n";
  EXPECT_EQ(MessageLines()[1], expected + "ほか 2 件\n重複しないものだけリネームしますか？");
}

#ifdef _WIN32
// Windows takes names that differ in the case of their letters for one name:
// two of them are a duplicate, and a row may change the case of its own.
TEST_F(RenameTest, NamesThatDifferInCaseAloneAreOneNameOnWindows) {
  Fill({"a.pdf", "b.pdf", "c.pdf"});
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    SetNewName(dialog, "a.pdf", "X");
    SetNewName(dialog, "b.pdf", "x");
    SetNewName(dialog, "c.pdf", "C.PDF");
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) Select(dialog, name);
    Rename(dialog);
  });
  EXPECT_EQ(MessageLines(), std::vector<std::string>{"確認: 1 件の新しい名前が重複しているか、既に使われています。\n"
                                                     "b.pdf → x.pdf (重複しています)\n重複しないものだけリネームしますか？"});
  // c.pdf is not flagged; whether its letters change case is the file
  // system's affair (Wine's keeps them).
  Folder content = Content();
  EXPECT_EQ(content.size(), 3u);
  EXPECT_EQ(content["X.pdf"], "a.pdf");
  EXPECT_EQ(content["b.pdf"], "b.pdf");
}
#endif

// The headless backend that also notes what column 0 shows while a message
// box is open, in the middle of the command (the refresh at its end rebuilds
// the column).
class ColumnWatchingBackend : public ui::headless::HeadlessBackend {
 public:
  const CRenameDlg* dialog = nullptr;
  std::vector<std::vector<std::string>> new_names_at_messages;

  int ShowMessageBox(const CString& text, const CString& caption, UINT type) override {
    new_names_at_messages.push_back(Column(*dialog, 0));
    return HeadlessBackend::ShowMessageBox(text, caption, type);
  }
};

TEST_F(RenameTest, AppendedExtensionIsShownInColumnZero) {
  Fill({"a.pdf", "b.pdf", "c.pdf"});
  ColumnWatchingBackend watching;
  ui::SetBackend(&watching);
  CRenameDlg dialog;
  watching.dialog = &dialog;
  watching.QueueModal([&](CDialog&) {
    SetNewName(dialog, "a.pdf", "報告");
    SetNewName(dialog, "b.pdf", "none\\報告");
    SetNewName(dialog, "c.pdf", "d");
    Select(dialog, "a.pdf");
    Select(dialog, "b.pdf");
    Select(dialog, "c.pdf");
    Rename(dialog);
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  ui::SetBackend(&backend);
  // b's renaming fails (no such sub-folder): by then rows a and b show the
  // extended names, row c not yet.
  ASSERT_EQ(watching.new_names_at_messages.size(), 1u);
  EXPECT_EQ(watching.new_names_at_messages[0], (std::vector<std::string>{"報告.pdf", "none\\報告.pdf", "d"}));
  EXPECT_EQ(Content(), (Folder{{"報告.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}, {"d.pdf", "c.pdf"}}));
}

TEST_F(RenameTest, NoToTheQuestionKeepsFilesAndNames) {
  Fill({"a.pdf", "b.pdf"});
  backend.QueueAnswer(IDNO);
  RunMainWindow([&](CRenameDlg& dialog) {
    SetNewName(dialog, "a.pdf", "報告");
    Rename(dialog);
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"確認: 全てのファイルをリネームします。\nよろしいですか？"});
    EXPECT_EQ(Content(), (Folder{{"a.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}}));
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"報告", "b.pdf"}));
  });
}

TEST_F(RenameTest, YesToTheQuestionRenamesEveryRow) {
  Fill({"a.pdf", "b.pdf"});
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    SetNewName(dialog, "a.pdf", "x");
    SetNewName(dialog, "b.pdf", "y.pdf");
    Rename(dialog);
    EXPECT_EQ(MessageLines().size(), 1u);
    EXPECT_EQ(Content(), (Folder{{"x.pdf", "a.pdf"}, {"y.pdf", "b.pdf"}}));
    EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"x.pdf", "y.pdf"}));
  });
}

TEST_F(RenameTest, UnselectedRowsAreLeftAndKeepTheirNewNames) {
  Fill({"a.pdf", "b.pdf"});
  RunMainWindow([&](CRenameDlg& dialog) {
    SetNewName(dialog, "a.pdf", "x");
    SetNewName(dialog, "b.pdf", "y");
    Select(dialog, "b.pdf");
    Rename(dialog);
    EXPECT_TRUE(MessageLines().empty());
    EXPECT_EQ(Content(), (Folder{{"a.pdf", "a.pdf"}, {"y.pdf", "b.pdf"}}));
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"x", "y.pdf"}));
    EXPECT_EQ(Utf8(dialog.StatusText()), "1 件をリネームしました");
  });
}

TEST_F(RenameTest, EmptyListAfterYesOnlyRefreshes) {
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    // A file added behind the list's back appears only through the refresh.
    Fill({"late.pdf"});
    Rename(dialog);
    EXPECT_EQ(MessageLines().size(), 1u);
    EXPECT_EQ(Column(dialog, 1), std::vector<std::string>{"late.pdf"});
    EXPECT_EQ(Content(), (Folder{{"late.pdf", "late.pdf"}}));
  });
}

}  // namespace
