// The extracted-text viewer: the bytes of "kestrune_temp.txt" (UTF-8 on
// Linux, Shift_JIS on Windows), the file handed to the desktop, and the
// cases that leave the old file alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "res/resource.h"
#include "tests/support/desktop_files.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;
using test_support::DesktopFileBytes;
using test::DialogTest;
using test_support::TextLayerDocument;

// The name is relative to the program folder: the tests use it through program_dir to plant the
// old file, read the result or put a folder in its place.
constexpr const char* kTextFile = "kestrune_temp.txt";
// Longer than every text written below, so that a file that is not emptied
// first shows its tail.
const std::string kOldText = "old text of an earlier view, kept unless replaced\r\n";

// Base of the viewer tests. The constructor sets up the scans folder, the settings naming it and
// an old text file; each test writes its PDF files before RunMainWindow, so that the list already
// holds them when the body runs.
class ViewTextTest : public DialogTest {
 protected:
  ViewTextTest() {
    program_dir.MakeFolder("scans");
    program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
    program_dir.WriteFile(kTextFile, kOldText);
  }

  // Adds rows to the selection and clears none, so a test that views a second document must
  // deselect the first row itself.
  static void Select(CRenameDlg& dialog, const std::vector<int>& items) {
    for (int item : items) dialog.m_renameList.Control()->UserSetStates(item, LVIS_SELECTED);
  }
  // Views the text, and then no file of the command is still open: neither
  // the document nor the text file.
  static void ClickView(CRenameDlg& dialog) {
    // The count is taken right around the click, so files that were open earlier cancel out and
    // only a handle left by the command makes a difference.
    const std::size_t open_before = OpenFileCount();
    dialog.GetDlgItem(IDC_VIEW_TEXT)->UserClick();
    EXPECT_EQ(OpenFileCount(), open_before);
  }

 private:
  // The files this process has open (Linux); 0 elsewhere.
  static std::size_t OpenFileCount() {
#ifdef __linux__
    std::error_code error;
    std::size_t count = 0;
    // The iterator's own descriptor on /proc/self/fd is counted too, but in both counts, so the
    // comparison still holds. The error_code forms end the loop on a failure instead of throwing.
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error)) {
      ++count;
    }
    return count;
#else
    // Both counts are 0 here, so the check in ClickView holds trivially.
    return 0;
#endif
  }
};

// One viewed document: document is the PDF's bytes, and expected_file is the exact bytes the text
// file must hold afterwards.
struct ViewCase {
  const char* name;
  std::string document;
  bool add_newline;
  std::string expected_file;
  friend void PrintTo(const ViewCase& row, std::ostream* out) { *out << row.name; }
};

class ViewedTextTest : public ViewTextTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewedTextTest, FileHoldsTheTextWithCrLfAndIsOpened) {
  const ViewCase& row = GetParam();
  // a.pdf takes row 0 with a different text, so viewing the wrong row shows up in the file's
  // content.
  program_dir.WriteFile("scans/a.pdf", TextLayerDocument({"other"}));
  program_dir.WriteFile("scans/b.pdf", row.document);
  RunMainWindow([&](CRenameDlg& dialog) {
    // Set on the open dialog before the click, so the case decides about line breaks whatever the
    // settings gave.
    dialog.m_addNewline = row.add_newline;
    Select(dialog, {1});
    ClickView(dialog);
  });
  EXPECT_EQ(program_dir.ReadFile(kTextFile), row.expected_file);
  // An ASSERT, because the next lines index the first entry.
  ASSERT_EQ(backend.OpenedFiles().size(), 1u);
  EXPECT_EQ(backend.OpenedFiles()[0].native_path, program_dir.Join(kTextFile));
  EXPECT_TRUE(backend.OpenedFiles()[0].owned_by_main_window);
  EXPECT_TRUE(MessageLines().empty());
}

// In ZeroByteEndsTheText the length 5 is passed explicitly, since a plain literal would stop at
// the zero byte. The expected file is "AB" alone: CD, the second string EF and the closing line
// break are all gone.
INSTANTIATE_TEST_SUITE_P(
    Texts, ViewedTextTest,
    ::testing::Values(
        // Line breaks inserted at "Tc" and one from the document itself.
        // UTF-8 on Linux, Shift_JIS on Windows.
        ViewCase{"LineFeedsBecomeCrLf", TextLayerDocument({Sjis("請求書"), "A\nB"}), true,
                 DesktopFileBytes("請求書\r\nA\r\nB\r\n")},
        ViewCase{"NoLineBreaksWhenOff", TextLayerDocument({Sjis("請求書"), "AB"}), false, DesktopFileBytes("請求書AB")},
        ViewCase{"KanaSymbolsAndBackslash", TextLayerDocument({Sjis("ｶﾅ・①～㈱"), "C:\\scan"}), true,
                 DesktopFileBytes("ｶﾅ・①～㈱\r\nC:\\scan\r\n")},
        ViewCase{"ZeroByteEndsTheText", TextLayerDocument({std::string("AB\0CD", 5), "EF"}), true, "AB"},
        ViewCase{"EmptyDocumentGivesEmptyFile", "", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTextTest, DoubleClickBelowTheRowsViewsTheSelectedDocument) {
  program_dir.WriteFile("scans/a.pdf", TextLayerDocument({"first"}));
  RunMainWindow([&](CRenameDlg& dialog) {
    Select(dialog, {0});
    ui::ListView& list = *dialog.m_renameList.Control();
    // Only a.pdf is listed, so row 3 lies below the last row; the text viewed must come from the
    // selection, not from the row under the cursor.
    backend.SetCursorPosition(ui::headless::HeadlessBackend::CellPosition(list, 3, 0));
    list.UserDoubleClick();
  });
  // The line break at the end relies on the default, as neither the settings file nor this test
  // sets the option.
  EXPECT_EQ(program_dir.ReadFile(kTextFile), "first\r\n");
  EXPECT_EQ(backend.OpenedFiles().size(), 1u);
}

enum class Setup { TwoSelected, NoneSelected, DocumentRemoved, TextFileIsFolder };

struct FailureCase {
  const char* name;
  Setup setup;
  std::string message;  // UTF-8 "caption: text"
  friend void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }
};

class ViewFailureTest : public ViewTextTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ViewFailureTest, ShowsItsMessageOpensNothing) {
  const FailureCase& row = GetParam();
  program_dir.WriteFile("scans/a.pdf", TextLayerDocument({"first"}));
  program_dir.WriteFile("scans/b.pdf", TextLayerDocument({"second"}));
  // Done before the window starts: the old file has to go first, because a folder cannot take the
  // name of an existing file.
  if (row.setup == Setup::TextFileIsFolder) {
    std::remove(program_dir.Join(kTextFile).c_str());
    program_dir.MakeFolder(kTextFile);
  }
  RunMainWindow([&](CRenameDlg& dialog) {
    switch (row.setup) {
      case Setup::TwoSelected: Select(dialog, {0, 1}); break;
      case Setup::NoneSelected: break;
      // The file is deleted only after the window has listed it, so row 1 can still be selected
      // while its document is gone.
      case Setup::DocumentRemoved:
        Select(dialog, {1});
        std::remove(program_dir.Join("scans/b.pdf").c_str());
        break;
      case Setup::TextFileIsFolder: Select(dialog, {0}); break;
    }
    ClickView(dialog);
  });
  // Compares the whole list, so a second message fails too, and stops the test before
  // Messages()[0] is read.
  ASSERT_EQ(MessageLines(), std::vector<std::string>{row.message});
  EXPECT_EQ(backend.Messages()[0].type, MB_OK);
  EXPECT_TRUE(backend.OpenedFiles().empty());
  // In the folder case there is no old text left to compare.
  if (row.setup != Setup::TextFileIsFolder) {
    EXPECT_EQ(program_dir.ReadFile(kTextFile), kOldText);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ViewFailureTest,
    ::testing::Values(FailureCase{"TwoSelected", Setup::TwoSelected, "確認: ファイルを複数選択時は使用できません。"},
                      FailureCase{"NoneSelected", Setup::NoneSelected, "原因不明のエラー: ファイルを開けません。"},
                      FailureCase{"DocumentRemoved", Setup::DocumentRemoved, "原因不明のエラー: ファイルを開けません。"},
                      FailureCase{"TextFileCannotBeCreated", Setup::TextFileIsFolder,
                                  "Error: テンポラリを作成できません。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first text is longer than the second, so a file that was not emptied would keep its tail
// after "short".
TEST_F(ViewTextTest, SecondViewReplacesTheFirst) {
  program_dir.WriteFile("scans/a.pdf", TextLayerDocument({"a much longer first text", "with two lines"}));
  program_dir.WriteFile("scans/b.pdf", TextLayerDocument({"short"}));
  RunMainWindow([&](CRenameDlg& dialog) {
    Select(dialog, {0});
    ClickView(dialog);
    // Without this, both rows would be selected and the second view would be refused with a
    // message.
    dialog.m_renameList.Control()->UserSetStates(0, 0);
    Select(dialog, {1});
    ClickView(dialog);
  });
  EXPECT_EQ(program_dir.ReadFile(kTextFile), "short\r\n");
  EXPECT_EQ(backend.OpenedFiles().size(), 2u);
}

}  // namespace
