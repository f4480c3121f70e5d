// Names at the file system edge that plain CP932 conversion does not carry
// both ways: the window lists them, and opening and renaming still reach the
// right document, or fail with the usual message, never another document.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "encoding/cp932.h"
#include "res/resource.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;

// U+301C WAVE DASH: CP932 has a form for it (81 60), which converts back to
// U+FF5E FULLWIDTH TILDE.
const std::string kWaveDash = "a\xE3\x80\x9C.pdf";
// テスト.pdf stored in raw Shift_JIS bytes.
const std::string kRawShiftJis = "\x83\x65\x83\x58\x83\x67.pdf";
const std::string kAccented = "r\xC3\xA9sum\xC3\xA9.pdf";  // résumé.pdf: é has no CP932 form

class FileSystemNamesTest : public test::DialogTest {
 protected:
  FileSystemNamesTest() {
    program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
    program_dir.MakeFolder("scans");
  }

  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> content;
    for (const auto& entry : std::filesystem::directory_iterator(test_support::FsPath(program_dir.Join("scans")))) {
      content[test_support::Utf8Path(entry.path().filename())] = test::ReadFileBytes(test_support::Utf8Path(entry.path()));
    }
    return content;
  }

  // Renames every row to the new names given, in list order.
  void RenameAll(CRenameDlg& dialog, const std::vector<std::string>& new_names) {
    ASSERT_EQ(dialog.m_renameList.GetItemCount(), static_cast<int>(new_names.size()));
    for (size_t row = 0; row < new_names.size(); ++row) {
      dialog.m_renameList.SetItemText(static_cast<int>(row), 0, new_names[row].c_str());
      dialog.m_renameList.SetItemState(static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    }
    dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick();
  }
};

#ifdef _WIN32
// Windows names are UTF-16, so no name holds raw Shift_JIS bytes; and code
// page 932 of Windows keeps 81 60 for U+FF5E alone: 〜 is shown as '?'.
TEST_F(FileSystemNamesTest, NamesWithoutAPlainRoundTripAreRenamedAsListed) {
  for (const std::string& name : {kWaveDash, kAccented}) program_dir.WriteFile("scans/" + name, name);
  RunMainWindow([&](CRenameDlg& dialog) {
    std::vector<std::string> listed;
    for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
      listed.push_back(dialog.m_renameList.GetItemText(row, 1).str());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"a?.pdf", "r?sum?.pdf"}));
    RenameAll(dialog, {"one", "two"});
  });
  EXPECT_TRUE(backend.Messages().empty()) << MessageLines()[0];
  EXPECT_EQ(Folder(), (std::map<std::string, std::string>{{"one.pdf", kWaveDash}, {"two.pdf", kAccented}}));
}
#else
TEST_F(FileSystemNamesTest, NamesWithoutAPlainRoundTripAreRenamedAsListed) {
  for (const std::string& name : {kWaveDash, kRawShiftJis, kAccented}) program_dir.WriteFile("scans/" + name, name);
  RunMainWindow([&](CRenameDlg& dialog) {
    std::vector<std::string> listed;
    for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
      listed.push_back(dialog.m_renameList.GetItemText(row, 1).str());
    }
    // In name order of the native names: "a", "r", then the raw byte 0x83.
    EXPECT_EQ(listed, (std::vector<std::string>{"a\x81\x60.pdf", "r?sum?.pdf", Sjis("テスト.pdf")}));
    RenameAll(dialog, {"one", "two", "three"});
  });
  EXPECT_TRUE(backend.Messages().empty()) << MessageLines()[0];
  EXPECT_EQ(Folder(), (std::map<std::string, std::string>{
                          {"one.pdf", kWaveDash}, {"two.pdf", kAccented}, {"three.pdf", kRawShiftJis}}));
}
#endif

TEST_F(FileSystemNamesTest, TwoEntriesWithOneCp932FormNameNoFile) {
  // Both are listed as r?sum?.pdf; neither may be taken for the other.
#ifdef _WIN32
  const std::string other = "r\xC3\xA8sum\xC3\xA8.pdf";  // rèsumè.pdf: a Windows name holds no '?'
#else
  const std::string other = "r?sum?.pdf";
#endif
  program_dir.WriteFile("scans/" + kAccented, "accented");
  program_dir.WriteFile("scans/" + other, "other");
  RunMainWindow([&](CRenameDlg& dialog) { RenameAll(dialog, {"one", "two"}); });
  EXPECT_EQ(backend.Messages().size(), 2u);
  EXPECT_EQ(Folder(), (std::map<std::string, std::string>{{kAccented, "accented"}, {other, "other"}}));
}

TEST_F(FileSystemNamesTest, NewNameThatIsNotCp932TextIsRefused) {
  program_dir.WriteFile("scans/a.pdf", "A");
  RunMainWindow([&](CRenameDlg& dialog) { RenameAll(dialog, {Sjis("請求書") + "\xFD" "X"}); });
  ASSERT_EQ(backend.Messages().size(), 1u);
  EXPECT_EQ(backend.Messages()[0].caption.str(), "Error");
  EXPECT_EQ(Folder(), (std::map<std::string, std::string>{{"a.pdf", "A"}}));
}

// Windows names hold no control characters.
#ifndef _WIN32
TEST_F(FileSystemNamesTest, NameWithAControlByteKeptAsItIsIsNoFailure) {
  program_dir.WriteFile("scans/x\ty.pdf", "T");
  RunMainWindow([&](CRenameDlg& dialog) { RenameAll(dialog, {"x\ty.pdf"}); });
  EXPECT_TRUE(backend.Messages().empty());
  EXPECT_EQ(Folder(), (std::map<std::string, std::string>{{"x\ty.pdf", "T"}}));
}
#endif

TEST_F(FileSystemNamesTest, ChosenFolderWithoutAPlainRoundTripIsListedAndRenamedIn) {
  const std::vector<std::string> folders{"\xE3\x80\x9C" "scans", "r\xC3\xA9sum\xC3\xA9s"};  // 〜scans, résumés
  for (const std::string& folder : folders) {
    program_dir.MakeFolder(folder);
    program_dir.WriteFile(folder + "/a.pdf", folder);
    backend.QueueFolder(program_dir.Join(folder));
  }
  RunMainWindow([&](CRenameDlg& dialog) {
    for (const std::string& folder : folders) {
      dialog.GetDlgItem(IDC_SELECT_FOLDER)->UserClick();
      ASSERT_EQ(dialog.m_renameList.GetItemCount(), 1) << folder;
      RenameAll(dialog, {"b"});
      EXPECT_EQ(program_dir.ReadFile(folder + "/b.pdf"), folder);
    }
  });
  EXPECT_TRUE(backend.Messages().empty());
}

TEST_F(FileSystemNamesTest, ProgramFolderWithoutCp932FormIsTakenAsTheCurrentFolder) {
  // é has no CP932 form: the folder is named "." so that the settings are
  // still found and written where they are.
  program_dir.MakeFolder("j\xC3\xB6rg");
  program_dir.WriteFile("j\xC3\xB6rg/kestrune.ini", "[CONFIG]\r\nSCANNER=3\r\n");
  std::filesystem::current_path(test_support::FsPath(program_dir.Join("j\xC3\xB6rg")));
  RunMainWindow([&](CRenameDlg&) {
    EXPECT_STREQ(g_programDir, ".");
    EXPECT_EQ(g_deviceProfile, 3);
  });
  EXPECT_TRUE(backend.Messages().empty());
  EXPECT_EQ(program_dir.ReadFile("j\xC3\xB6rg/kestrune.ini"),
            "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=3\r\nBUFFER=1048576\r\nADD_NEWLINE=1");
}

}  // namespace
