// The target folder, the refresh and the rename list's keys and clicks.
#include <gtest/gtest.h>

#include <filesystem>

#include "encoding/cp932.h"
#include "res/resource.h"
#include "tests/support/test_env.h"

namespace {

using test::DialogTest;

// Reads one column from top to bottom as the raw CP932 bytes the list holds, so expected Japanese
// names must go through encoding::Sjis. Column 0 is the editable new name, column 1 the original
// file name.
std::vector<std::string> Column(const CRenameDlg& dialog, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
    texts.push_back(dialog.m_renameList.GetItemText(row, column).str());
  }
  return texts;
}

class RenameListTest : public DialogTest {
 protected:
  // Four of these six entries belong in the list: a.pdf, b.pdf, Report.PDF and the folder old.pdf,
  // which is taken by its name like a file. The other two end in .txt and .bak. No target folder
  // is set here, so a test that wants the rows from the start writes kestrune.ini before
  // RunMainWindow.
  RenameListTest() {
    program_dir.MakeFolder("scans/old.pdf");
    for (const char* name : {"b.pdf", "Report.PDF", "a.pdf", "notes.txt", "c.pdf.bak"}) {
      program_dir.WriteFile(std::string("scans/") + name, "%PDF-1.4\n");
    }
  }
};

TEST_F(RenameListTest, FolderFromSettingsListsPdfEntriesInNameOrder) {
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  RunMainWindow([&](CRenameDlg& dialog) {
    // The order ignores case: by byte value Report.PDF would come first, since 'R' (0x52) is below
    // 'a' (0x61).
    const std::vector<std::string> expected{"a.pdf", "b.pdf", "old.pdf", "Report.PDF"};
    EXPECT_EQ(Column(dialog, 0), expected);
    EXPECT_EQ(Column(dialog, 1), expected);
  });
}

TEST_F(RenameListTest, TypingAndPickingTheFolderRefresh) {
  // The picker takes these answers in turn: the first click gets the scans path, the second gets
  // nullopt, which stands for a cancelled picker.
  backend.QueueFolder(program_dir.Join("scans"));
  backend.QueueFolder(std::nullopt);
  RunMainWindow([&](CRenameDlg& dialog) {
    EXPECT_EQ(dialog.m_renameList.GetItemCount(), 0);
    ui::Control* edit = dialog.GetDlgItem(IDC_TARGET_FOLDER);
    // The list follows each edit of the text. "scan" names no folder and leaves it empty; one more
    // letter brings the four rows.
    edit->UserEditText("scan");
    EXPECT_EQ(dialog.m_renameList.GetItemCount(), 0);
    edit->UserEditText("scans");
    EXPECT_EQ(dialog.m_renameList.GetItemCount(), 4);

    edit->UserEditText("nowhere");
    dialog.GetDlgItem(IDC_SELECT_FOLDER)->UserClick();
    EXPECT_EQ(dialog.m_targetFolder.str(), program_dir.Join("scans"));
    EXPECT_EQ(edit->GetText().str(), program_dir.Join("scans"));
    EXPECT_EQ(dialog.m_renameList.GetItemCount(), 4);

    // A cancelled picker changes nothing.
    dialog.GetDlgItem(IDC_SELECT_FOLDER)->UserClick();
    EXPECT_EQ(dialog.m_targetFolder.str(), program_dir.Join("scans"));
  });
  // The picker opens at the target folder when it exists, else at the
  // user's home (the table of FolderPickerStartTest).
  ASSERT_EQ(backend.FolderBrowserStarts().size(), 2u);
  // The first picker opened while the text was "nowhere", so its start depends on the user's home
  // and is only checked for not being empty.
  EXPECT_NE(backend.FolderBrowserStarts()[0], "");
  EXPECT_EQ(backend.FolderBrowserStarts()[1], program_dir.Join("scans"));
}

TEST_F(RenameListTest, RefreshDropsNewNamesAndSelection) {
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  // はい to both questions about the name not renamed.
  backend.QueueAnswer(IDYES);
  // One answer for each of the two refreshes below, F5 and the button. The first refresh puts the
  // original name back, so row 1 has to be given a new name again before the second has anything
  // to ask about.
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    // Row 1 is b.pdf in the sorted list.
    dialog.m_renameList.SetItemText(1, 0, "generated.pdf");
    dialog.m_renameList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    dialog.m_renameList.Control()->UserKeyDown(VK_F5);
    EXPECT_EQ(dialog.m_renameList.GetItemText(1, 0).str(), "b.pdf");
    EXPECT_EQ(dialog.m_renameList.GetNextItem(-1, LVNI_SELECTED), -1);
    dialog.m_renameList.SetItemText(1, 0, "again.pdf");
    dialog.GetDlgItem(IDC_REFRESH_LIST)->UserClick();
    EXPECT_EQ(dialog.m_renameList.GetItemText(1, 0).str(), "b.pdf");
  });
}

TEST_F(DialogTest, EmptyFolderTextListsTheRootFolder) {
  std::vector<std::string> root_pdfs;
  for (const auto& entry : std::filesystem::directory_iterator("/")) {
    std::string extension = entry.path().extension().string();
    // toupper is undefined for negative values other than EOF, and the bytes of a non-ASCII
    // extension can be negative where char is signed, hence the cast.
    for (char& c : extension) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (extension == ".PDF") root_pdfs.push_back(entry.path().filename().string());
  }
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=\r\n");
  RunMainWindow([&](CRenameDlg& dialog) {
    // The root differs from machine to machine, so the expected count is taken from the disk just
    // before. Comparing counts keeps the sort order out of this test.
    EXPECT_EQ(dialog.m_renameList.GetItemCount(), static_cast<int>(root_pdfs.size()));
  });
}

TEST_F(DialogTest, NameWithoutCp932FormIsListedWithQuestionMarks) {
  program_dir.MakeFolder("scans");
  program_dir.WriteFile("scans/\xF0\x9F\x93\x84 scan.pdf", "x");
  program_dir.WriteFile("scans/請求書.pdf", "x");
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  RunMainWindow([&](CRenameDlg& dialog) {
    // The four UTF-8 bytes of the emoji become a single '?'. The row still comes last: the order
    // fits the names on disk, where the kanji's 0xE8 is below 0xF0, and not the shown text, where
    // '?' (0x3F) would come first.
    EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{encoding::Sjis("請求書.pdf"), "? scan.pdf"}));
  });
}

struct KeyCase {
  const char* name;
  WORD key;
  bool control;
  int selected;       // rows selected afterwards, from three rows with row 1 selected
  int focused;        // the focused row afterwards
  int editing_row;    // the row edited in place, or -1
  // Lets GoogleTest print the case's name in a failure instead of the bytes of the struct.
  friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
};

class ListKeyTest : public RenameListTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeyTest, KeyTable) {
  const KeyCase& row = GetParam();
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  // Leaves a.pdf, b.pdf and old.pdf, so row 1 has a neighbour on each side and a wrongly moved
  // focus shows. The file must go before the window opens and reads the folder.
  std::remove(program_dir.Join("scans/Report.PDF").c_str());
  RunMainWindow([&](CRenameDlg& dialog) {
    ui::ListView& list = *dialog.m_renameList.Control();
    list.UserSetStates(1, LVIS_SELECTED | LVIS_FOCUSED);
    // The mark is set apart from selection and focus because F2 needs it: without a mark it edits
    // nothing, as CtrlAOnEmptyListAndF2WithoutMarkDoNothing checks.
    list.UserSetSelectionMark(1);
    // The key event carries only the key code; the Ctrl state is asked of the backend, so it has
    // to be set first.
    backend.SetControlDown(row.control);
    list.UserKeyDown(row.key);
    int selected = 0;
    // Each row found is the starting point of the next search; -1 starts before row 0 and also
    // marks the end.
    for (int item = list.GetNextItem(-1, LVNI_SELECTED); item != -1; item = list.GetNextItem(item, LVNI_SELECTED)) {
      ++selected;
    }
    EXPECT_EQ(selected, row.selected);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), row.focused);
    EXPECT_EQ(backend.EditingRow(list), row.editing_row);
    EXPECT_EQ(list.GetItemCount(), 3);
  });
}

// Ctrl+A selects the three rows and moves the focus to the last, row 2. F2 opens row 1 for editing
// with or without Ctrl. The remaining keys leave selection and focus as they were.
INSTANTIATE_TEST_SUITE_P(Keys, ListKeyTest,
                         ::testing::Values(KeyCase{"CtrlA", 'A', true, 3, 2, -1}, KeyCase{"A", 'A', false, 1, 1, -1},
                                           KeyCase{"F2", VK_F2, false, 1, 1, 1},
                                           KeyCase{"CtrlF2", VK_F2, true, 1, 1, 1},
                                           KeyCase{"F", 'F', false, 1, 1, -1},
                                           KeyCase{"OtherKey", 'Q', true, 1, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenameListTest, CtrlAOnEmptyListAndF2WithoutMarkDoNothing) {
  RunMainWindow([&](CRenameDlg& dialog) {
    ui::ListView& list = *dialog.m_renameList.Control();
    backend.SetControlDown(true);
    list.UserKeyDown('A');
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    // Now there are rows but still no selection mark, so F2 is tested on a filled list.
    dialog.GetDlgItem(IDC_TARGET_FOLDER)->UserEditText("scans");
    backend.SetControlDown(false);
    list.UserKeyDown(VK_F2);
    EXPECT_EQ(backend.EditingRow(list), -1);
  });
}

TEST_F(RenameListTest, EndLabelEditTakesTheTextAsTyped) {
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  RunMainWindow([&](CRenameDlg& dialog) {
    ui::ListView& list = *dialog.m_renameList.Control();
    list.UserEndLabelEdit(0, encoding::Sjis("報告"));
    // An empty name is accepted as well, and no .pdf is added to the name in row 0. The original
    // names in column 1 stay untouched.
    list.UserEndLabelEdit(1, "");
    EXPECT_EQ(Column(dialog, 0)[0], encoding::Sjis("報告"));
    EXPECT_EQ(Column(dialog, 0)[1], "");
    EXPECT_EQ(Column(dialog, 1)[0], "a.pdf");
  });
}

TEST_F(RenameListTest, DoubleClickOnCurrentNameOpensThePdf) {
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  RunMainWindow([&](CRenameDlg& dialog) {
    ui::ListView& list = *dialog.m_renameList.Control();
    // The double-click call has no position of its own, so the cursor is placed first: row 2 is
    // old.pdf, column 1 the original name.
    backend.SetCursorPosition(ui::headless::HeadlessBackend::CellPosition(list, 2, 1));
    list.UserDoubleClick();
    ASSERT_EQ(backend.OpenedFiles().size(), 1u);
    // The relative folder is resolved against the current directory for the
    // desktop's opener.
    EXPECT_EQ(backend.OpenedFiles()[0].native_path, std::filesystem::absolute("scans/old.pdf").string());
    EXPECT_FALSE(backend.OpenedFiles()[0].owned_by_main_window);
  });
}

TEST_F(RenameListTest, EnterDoesNotCloseTheWindow) {
  RunMainWindow([&](CRenameDlg& dialog) {
    // Enter in a dialog arrives as IDOK, which must leave the window open; IDCANCEL ends it.
    dialog.SendCommand(IDOK, BN_CLICKED);
    EXPECT_FALSE(dialog.IsModalEnded());
    dialog.SendCommand(IDCANCEL, BN_CLICKED);
    EXPECT_TRUE(dialog.IsModalEnded());
  });
  // The test itself writes no settings, so the file comes from running and closing the window.
  EXPECT_TRUE(program_dir.Exists("kestrune.ini"));
}

TEST_F(RenameListTest, InitialisationShowsTheDeviceRowsAndColumns) {
  RunMainWindow([&](CRenameDlg& dialog) {
    ui::ComboBox& combo = *dialog.m_deviceCombo.Control();
    // An ASSERT, since the lines below read rows up to index 6 and need them to exist.
    ASSERT_EQ(combo.GetCount(), 7);
    EXPECT_EQ(encoding::Cp932ToUtf8(combo.Item(3).view()).text, "Velmor Paperline PKシリーズ (GrabClear 3.0 / OCR PDF)");
    EXPECT_EQ(encoding::Cp932ToUtf8(combo.Item(5).view()).text, "その他の機種・OCRソフト (汎用テキスト抽出)");
    EXPECT_EQ(encoding::Cp932ToUtf8(combo.Item(6).view()).text, "文字情報のないスキャンPDF (文字認識 OCR)");
    // Without a stored setting no device is chosen in advance.
    EXPECT_EQ(combo.GetCurSel(), -1);
    ui::ListView& list = *dialog.m_renameList.Control();
    EXPECT_EQ(list.GetExtendedStyle(), 0x221u);
    ASSERT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(list.Column(0).width, 355);
    EXPECT_EQ(list.Column(1).width, 290);
    EXPECT_EQ(encoding::Cp932ToUtf8(list.Column(1).heading.view()).text, "元のファイル名");
    EXPECT_EQ(dialog.m_programDir.str(), program_dir.Path());
  });
}

}  // namespace
