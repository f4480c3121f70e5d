// The window's journal and its undo over the headless backend: a renaming
// of the window taken back through the menu command or Ctrl+Z, the question
// answered, an old name taken meanwhile, nothing to take back, and a journal
// that cannot be written. Every file holds its own first name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "journal/journal.h"
#include "journal/undo.h"
#include "res/resource.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"

namespace {

using Folder = std::map<std::string, std::string>;

class UndoRenameTest : public test::DialogTest {
 protected:
  UndoRenameTest() {
    program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
    program_dir.MakeFolder("scans");
    for (const char* name : {"a.pdf", "b.pdf"}) program_dir.WriteFile(std::string("scans/") + name, name);
  }

  Folder Content() const {
    Folder content;
    for (const auto& entry : std::filesystem::directory_iterator(test_support::FsPath(program_dir.Join("scans")))) {
      content[test_support::Utf8Path(entry.path().filename())] = test::ReadFileBytes(test_support::Utf8Path(entry.path()));
    }
    return content;
  }

  // Renames a.pdf to x.pdf and b.pdf to y.pdf, both rows selected.
  static void RenameBoth(CRenameDlg& dialog) {
    dialog.m_renameList.SetItemText(0, 0, "x");
    dialog.m_renameList.SetItemText(1, 0, "y");
    for (int row = 0; row < 2; ++row) dialog.m_renameList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick();
  }

  std::string ScanPath(const std::string& name) const {
    return program_dir.Join("scans") + test::TempDir::kSeparator + name;
  }
};

enum class Way { kMenu, kCtrlZ };

struct UndoCase {
  const char* name;
  Way way;
  int answer;
  bool old_name_taken;  // a new a.pdf appears before the undo
  Folder after;
  std::vector<std::string> current_names;  // the list's column 1 afterwards
  bool failure_shown;
  friend void PrintTo(const UndoCase& row, std::ostream* out) { *out << row.name; }
};

class UndoRenameTableTest : public UndoRenameTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoRenameTableTest, TakesBackTheWindowsLastRenaming) {
  const UndoCase& row = GetParam();
  backend.QueueAnswer(row.answer);
  RunMainWindow([&](CRenameDlg& dialog) {
    RenameBoth(dialog);
    ASSERT_EQ(Content(), (Folder{{"x.pdf", "a.pdf"}, {"y.pdf", "b.pdf"}}));
    if (row.old_name_taken) program_dir.WriteFile("scans/a.pdf", "new");
    backend.ClearRecords();
    if (row.way == Way::kMenu) {
      dialog.SendCommand(ID_UNDO_RENAME, 0);
    } else {
      backend.SetControlDown(true);
      dialog.m_renameList.Control()->UserKeyDown('Z');
      backend.SetControlDown(false);
    }
    std::vector<std::string> expected{"確認: 直前のリネーム (2 件) を元に戻しますか？"};
    if (row.failure_shown) {
      expected.push_back("Error: 旧:" + ScanPath("x.pdf") + "\n新:" + ScanPath("a.pdf") + "\nのリネームに失敗しました。");
    }
    EXPECT_EQ(MessageLines(), expected);
    EXPECT_EQ(Content(), row.after);
    std::vector<std::string> current_names;
    for (int item = 0; item < dialog.m_renameList.GetItemCount(); ++item) {
      current_names.push_back(dialog.m_renameList.GetItemText(item, 1).str());
    }
    EXPECT_EQ(current_names, row.current_names);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UndoRenameTableTest,
    ::testing::Values(UndoCase{"MenuYes", Way::kMenu, IDYES, false, {{"a.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}},
                               {"a.pdf", "b.pdf"}, false},
                      UndoCase{"CtrlZYes", Way::kCtrlZ, IDYES, false, {{"a.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}},
                               {"a.pdf", "b.pdf"}, false},
                      UndoCase{"MenuNo", Way::kMenu, IDNO, false, {{"x.pdf", "a.pdf"}, {"y.pdf", "b.pdf"}},
                               {"x.pdf", "y.pdf"}, false},
                      UndoCase{"OldNameTaken", Way::kMenu, IDYES, true,
                               {{"a.pdf", "new"}, {"b.pdf", "b.pdf"}, {"x.pdf", "a.pdf"}},
                               {"a.pdf", "b.pdf", "x.pdf"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoRenameTest, NothingToTakeBackSaysSo) {
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.SendCommand(ID_UNDO_RENAME, 0);
    RenameBoth(dialog);
    dialog.SendCommand(ID_UNDO_RENAME, 0);  // takes back the batch
    dialog.SendCommand(ID_UNDO_RENAME, 0);  // nothing before it
  });
  const std::string nothing = "確認: 元に戻すリネームはありません。";
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{nothing, "確認: 直前のリネーム (2 件) を元に戻しますか？", nothing}));
  EXPECT_EQ(Content(), (Folder{{"a.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}}));
}

TEST_F(UndoRenameTest, AJournalThatCannotBeWrittenRenamesNothing) {
  program_dir.MakeFolder(files::kJournalFileName);
  RunMainWindow([&](CRenameDlg& dialog) {
    RenameBoth(dialog);
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"Error: 履歴ファイル " + program_dir.Join(files::kJournalFileName) +
                                                       " に書き込めません。"});
    EXPECT_EQ(Content(), (Folder{{"a.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}}));
    // The list is left as it was: the first row shows the name tried.
    EXPECT_EQ(dialog.m_renameList.GetItemText(0, 0).str(), "x.pdf");
    EXPECT_EQ(dialog.m_renameList.GetItemText(1, 0).str(), "y");
  });
}

// A batch that showed a failure (and let the journal go while the box
// waited) still ends: the undo after it ends too, also when a file is gone.
TEST_F(UndoRenameTest, BatchesThatShowedAFailureStillEnd) {
  program_dir.WriteFile("scans/y.pdf", "taken");
  backend.QueueAnswer(IDYES);  // rename though a name is taken
  backend.QueueAnswer(IDYES);  // take back
  RunMainWindow([&](CRenameDlg& dialog) {
    RenameBoth(dialog);
    std::filesystem::remove(test_support::FsPath(ScanPath("x.pdf")));
    dialog.SendCommand(ID_UNDO_RENAME, 0);
  });
  const std::string journal = test::ReadFileBytes(program_dir.Join(files::kJournalFileName));
  EXPECT_NE(journal.find("\nend\t1\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("\nend\t2\n"), std::string::npos) << journal;
  EXPECT_EQ(Content(), (Folder{{"b.pdf", "b.pdf"}, {"y.pdf", "taken"}}));
}

}  // namespace
