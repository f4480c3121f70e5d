// The main window keeps the user's work and says what happened: the
// question before proposed names are dropped, the rows outside a batch
// keeping their names, the names the file system refuses, the one summary
// of unreadable documents, the status line and the window's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "name_check/name_check.h"
#include "res/resource.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;
using test::DialogTest;

// Dialog texts are CP932 bytes while the expected literals here are UTF-8, so what the window
// shows goes through this before it is compared. Only the converted text is kept from the result.
std::string Utf8(const CString& cp932) { return encoding::Cp932ToUtf8(cp932.view()).text; }

// Reads one column from the top row down, so a comparison with a whole vector checks the row count
// and the order of the rows as well as their texts.
std::vector<std::string> Column(const CRenameDlg& dialog, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
    texts.push_back(Utf8(dialog.m_renameList.GetItemText(row, column)));
  }
  return texts;
}

// There is no line break after the last key. The size test compares the saved file byte for byte
// and appends its keys to this text, so a change here changes what it expects.
constexpr const char* kSettings = "[CONFIG]\r\nTARGET_FOLDER=scans\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1";

// Every test built on this starts with scans holding a.pdf, b.pdf and c.pdf, which the tests
// address as rows 0, 1 and 2. The folder other holds z.pdf alone, so a switch of folder shows in
// the list at once.
class KeepsWorkTest : public DialogTest {
 protected:
  KeepsWorkTest() {
    program_dir.WriteFile("kestrune.ini", kSettings);
    program_dir.MakeFolder("scans");
    program_dir.MakeFolder("other");
    // Each file holds its own name as plain text, not a PDF. The generation test relies on this:
    // c.pdf, which it leaves as it is, yields no text.
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) program_dir.WriteFile(std::string("scans/") + name, name);
    program_dir.WriteFile("other/z.pdf", "z");
  }
  std::string Status(const CRenameDlg& dialog) const { return Utf8(dialog.StatusText()); }
};

// --- The question before proposed names are dropped ---------------------------

enum class Drop { Esc, F5, RefreshButton, SelectFolder, FolderBox };

struct DropCase {
  const char* name;
  Drop action;
  int proposed;  // rows given a proposed name first
  // 0 can stand for "no question" because IDYES and IDNO are both nonzero.
  int answer;    // IDYES, IDNO; 0 when no question is expected
  friend void PrintTo(const DropCase& row, std::ostream* out) { *out << row.name; }
};

// Each case proposes some names, does one action that would drop them, and then checks the
// messages, whether the dialog ended, column 0 and the folder box.
class DropQuestionTest : public KeepsWorkTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropQuestionTest, AskedOnceWithTheCountAndNoKeepsTheWindow) {
  const DropCase& row = GetParam();
  // Answers are queued before the window runs, since the box comes up inside the action. Nothing
  // is queued for a case that expects no question.
  if (row.answer != 0) backend.QueueAnswer(row.answer);
  if (row.action == Drop::SelectFolder) backend.QueueFolder(program_dir.Join("other"));
  bool ended = false;
  std::vector<std::string> column0;
  std::string folder;
  // The state is copied out while the dialog still exists and is judged after RunMainWindow has
  // returned.
  RunMainWindow([&](CRenameDlg& dialog) {
    for (int item = 0; item < row.proposed; ++item) dialog.m_renameList.SetItemText(item, 0, "proposed");
    switch (row.action) {
      case Drop::Esc: dialog.SendCommand(IDCANCEL, BN_CLICKED); break;
      case Drop::F5: dialog.m_renameList.Control()->UserKeyDown(VK_F5); break;
      case Drop::RefreshButton: dialog.GetDlgItem(IDC_REFRESH_LIST)->UserClick(); break;
      case Drop::SelectFolder: dialog.GetDlgItem(IDC_SELECT_FOLDER)->UserClick(); break;
      case Drop::FolderBox: dialog.GetDlgItem(IDC_TARGET_FOLDER)->UserEditText("other"); break;
    }
    ended = dialog.IsModalEnded();
    column0 = Column(dialog, 0);
    folder = dialog.GetDlgItem(IDC_TARGET_FOLDER)->GetText().str();
  });
  if (row.answer == 0) {
    EXPECT_TRUE(MessageLines().empty());
  } else {
    // Comparing the whole list proves that the question came exactly once. With two proposed rows
    // the text must read "2 件".
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"確認: リネームしていない名前が " + std::to_string(row.proposed) +
                                                       " 件あります。破棄しますか？"});
  }
  // This is true for IDYES and also for 0: with nothing to lose, the action must go through
  // unasked.
  const bool goes_on = row.answer != IDNO;
  // Only Esc closes the window, and only when it was not answered with IDNO. The other actions
  // must leave it open.
  EXPECT_EQ(ended, goes_on && row.action == Drop::Esc);
  if (!goes_on) {
    // いいえ: the window as it was, proposed names and folder box included.
    EXPECT_EQ(column0, (std::vector<std::string>{"proposed", row.proposed > 1 ? "proposed" : "b.pdf", "c.pdf"}));
    // In the FolderBoxNo case "other" was typed into the box, so this also checks that the old
    // text is put back.
    EXPECT_EQ(folder, "scans");
  } else if (row.action == Drop::SelectFolder || row.action == Drop::FolderBox) {
    EXPECT_EQ(column0, std::vector<std::string>{"z.pdf"});
  } else if (!ended) {
    // After a refresh, column 0 shows the files' own names again in place of the proposed ones. A
    // window that Esc has ended is not checked for its rows.
    EXPECT_EQ(column0, (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
  }
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Actions, DropQuestionTest,
    ::testing::Values(DropCase{"EscWithout", Drop::Esc, 0, 0}, DropCase{"EscYes", Drop::Esc, 2, IDYES},
                      DropCase{"EscNo", Drop::Esc, 1, IDNO}, DropCase{"F5Without", Drop::F5, 0, 0},
                      DropCase{"F5Yes", Drop::F5, 1, IDYES}, DropCase{"F5No", Drop::F5, 2, IDNO},
                      DropCase{"RefreshButtonNo", Drop::RefreshButton, 1, IDNO},
                      DropCase{"SelectWithout", Drop::SelectFolder, 0, 0},
                      DropCase{"SelectYes", Drop::SelectFolder, 2, IDYES},
                      DropCase{"SelectNo", Drop::SelectFolder, 1, IDNO},
                      DropCase{"FolderBoxYes", Drop::FolderBox, 1, IDYES},
                      DropCase{"FolderBoxNo", Drop::FolderBox, 2, IDNO}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A partial renaming keeps the other rows' names ---------------------------

TEST_F(KeepsWorkTest, RowsOutsideTheBatchFlaggedOrFailedKeepTheirProposedNames) {
  // Written before the window opens, so that d.pdf is listed as the fourth row, number 3.
  program_dir.WriteFile("scans/d.pdf", "d");
  backend.QueueAnswer(IDYES);  // the question about the flagged row
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_renameList.SetItemText(0, 0, Sjis("報告").c_str());               // a.pdf, renamed
    dialog.m_renameList.SetItemText(1, 0, Sjis("2024/03/20_契約書").c_str());  // b.pdf, flagged
    // The backslash counts as a folder separator, so this name passes the check made beforehand.
    // The renaming itself then fails, because there is no folder called none.
    dialog.m_renameList.SetItemText(2, 0, "none\\x");                         // c.pdf, fails
    dialog.m_renameList.SetItemText(3, 0, Sjis("手書き").c_str());             // d.pdf, not selected
    // Selecting rows 0 to 2 makes them the batch and leaves row 3 out of it.
    for (int item = 0; item < 3; ++item) dialog.m_renameList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick();
    // The renamed file now sorts last, so the other three move up one row. Column 0 must move with
    // them: a proposed name belongs to its file, not to a row number.
    EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"b.pdf", "c.pdf", "d.pdf", "報告.pdf"}));
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"2024/03/20_契約書", "none\\x", "手書き", "報告.pdf"}));
    // The flagged b.pdf was left out by the answer to the question, so it counts neither as
    // renamed nor as failed.
    EXPECT_EQ(Status(dialog), "1 件をリネームしました、1 件は失敗しました");
  });
  const std::vector<std::string> lines = MessageLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "確認: 1 件の新しい名前が重複しているか、既に使われています。\n"
                      "b.pdf → 2024/03/20_契約書.pdf (ファイル名に使えない文字を含んでいます)\n"
                      "重複しないものだけリネームしますか？");
  // The message shows paths with the platform's own separator, even where a backslash was typed in
  // the proposed name.
  const std::string sep(1, test::TempDir::kSeparator);
  EXPECT_EQ(lines[1], "Error: 旧:scans" + sep + "c.pdf\n新:scans" + sep + "none" + sep +
                          "x.pdf\nのリネームに失敗しました。 (ファイルまたはフォルダが見つかりません)");
  EXPECT_TRUE(program_dir.Exists("scans/b.pdf"));
  EXPECT_TRUE(program_dir.Exists("scans/c.pdf"));
}

// --- The names each platform refuses ------------------------------------------

struct NameCase {
  const char* name;
  const char* new_name;  // UTF-8
  bool linux_holds;
  bool windows_holds;
  friend void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }
};

class PlatformNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlatformNamesTest, EachPlatformsForbiddenCharacters) {
  const NameCase& row = GetParam();
  // The check works on CP932 bytes. The second byte of 表 is 0x5C, the code of a backslash, so a
  // bytewise search would wrongly split 表示.pdf into a folder and a file.
  const std::string cp932 = Sjis(row.new_name);
  // The platform is an argument, so both sets of rules are tested on whichever system runs this.
  EXPECT_EQ(files::FitsFileSystemNames(cp932, files::NamePlatform::kLinux), row.linux_holds);
  EXPECT_EQ(files::FitsFileSystemNames(cp932, files::NamePlatform::kWindows), row.windows_holds);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlatformNamesTest,
    ::testing::Values(NameCase{"Plain", "契約書.pdf", true, true},
                      NameCase{"Slash", "2024/03/20_契約書.pdf", false, false},
                      NameCase{"BackslashIsASeparator", "sub\\契約書.pdf", true, true},
                      NameCase{"BackslashByteOfADoubleByteCharacter", "表示.pdf", true, true},
                      NameCase{"Colon", "10:30.pdf", true, false}, NameCase{"Question", "何?.pdf", true, false},
                      NameCase{"Star", "a*.pdf", true, false}, NameCase{"AngleAndPipe", "a<b>|c.pdf", true, false},
                      NameCase{"Quote", "\"a\".pdf", true, false},
                      NameCase{"TrailingDotOfAFolder", "sub.\\a.pdf", true, false},
                      NameCase{"TrailingSpace", "a.pdf ", true, false},
                      NameCase{"DeviceName", "CON.pdf", true, false}, NameCase{"DeviceInAFolder", "com1\\a.pdf", true, false},
                      NameCase{"DeviceLikeButLonger", "CONSOLE.pdf", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- One summary of the documents that could not be read ----------------------

TEST_F(DialogTest, TwelveUnreadableDocumentsGiveOneBoxOfTenLinesAndTheRest) {
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  program_dir.WriteFile("kestrune.csv", "x,y\r\n");
  // Folders named like documents cannot be opened as ones.
  for (int index = 10; index < 22; ++index) program_dir.MakeFolder("scans/broken" + std::to_string(index) + ".pdf");
  // This one opens but has no text, so it adds to the 13 documents without a match and not to the
  // 12 unreadable ones.
  program_dir.WriteFile("scans/good.pdf", "%PDF-1.4\n");
  // With no row selected the command covers the whole list and asks first. That question is the
  // first of the two messages; the summary is the second.
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    EXPECT_EQ(Utf8(dialog.StatusText()),
              "13 件中 0 件に新しい名前を付けました (13 件は条件に合いませんでした) "
              "PDFに文字情報がありません。機種の選択を確認してください。");
  });
  std::string summary = "確認: 12 件の文書を読めませんでした。";
  // Ten lines, broken10 to broken19, are spelled out. The remaining two, broken20 and broken21,
  // appear only in the closing count.
  for (int index = 10; index < 20; ++index) summary += "\nbroken" + std::to_string(index) + ".pdf: ファイルを開けません。";
  summary += "\nほか 2 件";
  const std::vector<std::string> lines = MessageLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], summary);
}

TEST_F(DialogTest, ACommandOfOneDocumentKeepsItsOwnMessage) {
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  program_dir.WriteFile("kestrune.csv", "x,y\r\n");
  program_dir.MakeFolder("scans/broken.pdf");
  program_dir.WriteFile("scans/good.pdf", "%PDF-1.4\n");
  RunMainWindow([&](CRenameDlg& dialog) {
    // Row 0 is broken.pdf, which sorts before good.pdf. With a row selected no question comes
    // first, so the error is the only message.
    dialog.m_renameList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
  });
  EXPECT_EQ(MessageLines(), std::vector<std::string>{"原因不明のエラー: ファイルを開けません。"});
}

// --- The status line ----------------------------------------------------------

TEST_F(KeepsWorkTest, GenerationSaysHowManyRowsGotANameAndTheLikelyCause) {
  // The text of a.pdf matches the rule's first field, 請求書, while 見積書 in b.pdf does not, and c.pdf
  // has no text at all. That gives one named row out of three.
  program_dir.WriteFile("kestrune.csv", Sjis("請求書,請求書類\r\n"));
  program_dir.WriteFile("scans/a.pdf", test_support::TextLayerDocument({Sjis("請求書")}));
  program_dir.WriteFile("scans/b.pdf", test_support::TextLayerDocument({Sjis("見積書")}));
  RunMainWindow([&](CRenameDlg& dialog) {
    backend.QueueAnswer(IDYES);
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    EXPECT_EQ(Status(dialog), "3 件中 1 件に新しい名前を付けました (2 件は条件に合いませんでした)");
    // Text read, no rule met: no word about the device row.
    dialog.m_renameList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    EXPECT_EQ(Status(dialog), "1 件中 0 件に新しい名前を付けました (1 件は条件に合いませんでした)");
    // Nothing read at all: the likely cause.
    dialog.m_renameList.SetItemState(1, 0, LVIS_SELECTED);
    // Row 1 was deselected just before, so c.pdf is the whole batch. Were b.pdf still in it, two
    // documents would be counted and its readable text would keep the hint away.
    dialog.m_renameList.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    EXPECT_EQ(Status(dialog), "1 件中 0 件に新しい名前を付けました (1 件は条件に合いませんでした) "
                              "PDFに文字情報がありません。機種の選択を確認してください。");
  });
}

TEST_F(KeepsWorkTest, RenamingSaysHowManyFilesWereRenamed) {
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_renameList.SetItemText(0, 0, "x");
    dialog.m_renameList.SetItemText(1, 0, "y");
    dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick();
    // Row 2 still shows its own file name, so it is not counted.
    EXPECT_EQ(Status(dialog), "2 件をリネームしました");
  });
}

TEST_F(KeepsWorkTest, TypedFolderThatIsNotThereIsSaidAndNotSaved) {
  RunMainWindow([&](CRenameDlg& dialog) {
    EXPECT_EQ(Status(dialog), "");
    ui::Control* edit = dialog.GetDlgItem(IDC_TARGET_FOLDER);
    // A folder that exists comes first, so that the settings change once and the later check can
    // tell "other" from the starting "scans".
    edit->UserEditText("other");
    edit->UserEditText("nowhere");
    EXPECT_EQ(Status(dialog), "フォルダが見つかりません: nowhere");
    EXPECT_EQ(dialog.m_renameList.GetItemCount(), 0);
  });
  // The last folder that was found stays saved, and the other keys keep their text and order.
  EXPECT_EQ(program_dir.ReadFile("kestrune.ini"),
            "[CONFIG]\r\nTARGET_FOLDER=other\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1");
}

// --- The window's size --------------------------------------------------------

TEST_F(KeepsWorkTest, SizeIsWrittenOnlyOnceTheUserChangedIt) {
  RunMainWindow([&](CRenameDlg& dialog) {
    const SIZE size = dialog.GetClientSize();
    // Without saved size keys the window opens at 377 by 246. Closing it unresized must leave the
    // settings file unchanged to the byte.
    EXPECT_EQ(size.cx, 377);
    EXPECT_EQ(size.cy, 246);
  });
  EXPECT_EQ(program_dir.ReadFile("kestrune.ini"), kSettings);

  RunMainWindow([&](CRenameDlg& dialog) { ui::headless::HeadlessBackend::UserResize(dialog, SIZE{600, 400}); });
  EXPECT_EQ(program_dir.ReadFile("kestrune.ini"), std::string(kSettings) + "\r\nWINDOW_WIDTH=600\r\nWINDOW_HEIGHT=400");

  // A new window takes up the size saved by the previous one, so these runs depend on their order.
  RunMainWindow([&](CRenameDlg& dialog) {
    EXPECT_EQ(dialog.GetClientSize().cx, 600);
    EXPECT_EQ(dialog.GetClientSize().cy, 400);
    // Never below the template's size.
    ui::headless::HeadlessBackend::UserResize(dialog, SIZE{100, 500});
  });
  // Each side is limited on its own: the width of 100 is raised to 377, while the height of 500 is
  // above 246 and stays.
  EXPECT_EQ(program_dir.ReadFile("kestrune.ini"), std::string(kSettings) + "\r\nWINDOW_WIDTH=377\r\nWINDOW_HEIGHT=500");
}

}  // namespace
