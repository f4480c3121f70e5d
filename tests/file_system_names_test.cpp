// Names at the file system edge that plain CP932 conversion does not carry
// both ways: the window lists them, and opening and renaming still reach the
// right document, or fail with the usual message, never another document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "encoding/cp932.h"
#include "res/resource.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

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

// Found before the batch: the question names it, and Yes leaves it alone.
TEST_F(FileSystemNamesTest, NewNameThatIsNotCp932TextIsRefused) {
  program_dir.WriteFile("scans/a.pdf", "A");
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) { RenameAll(dialog, {Sjis("請求書") + "\xFD" "X"}); });
  ASSERT_EQ(backend.Messages().size(), 1u);
  EXPECT_EQ(backend.Messages()[0].caption.str(), Sjis("確認"));
  EXPECT_NE(MessageLines()[0].find("(ファイル名に使えない文字を含んでいます)"), std::string::npos) << MessageLines()[0];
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

// 081210_請求書.pdf stored in raw Shift_JIS bytes.
const std::string kRawInvoice = "081210_\x90\xBF\x8B\x81\x8F\x91.pdf";

// Folders whose entries could be taken for one another: each row renames the
// listed rows to the new names given (all rows when `new_names` covers them,
// in list order) and checks the whole folder afterwards. A name taken is
// found before the batch: its message is the question, answered Yes.
struct FolderCase {
  const char* name;
  std::map<std::string, std::string> before;  // "" as content makes a folder
  std::vector<std::string> new_names;         // CP932, one per row in list order
  size_t messages;
  std::map<std::string, std::string> after;   // the files of scans/, sub-folders as "a/b.pdf"
};

TEST_F(FileSystemNamesTest, EveryRowReachesExactlyTheEntryItWasListedFor) {
  const std::vector<FolderCase> cases = {
#ifndef _WIN32
      {"a backslash of a real name is part of the name",
       {{"a\\b.pdf", "literal"}, {"a", ""}, {"a/b.pdf", "sub-folder"}},
       {"c"}, 0, {{"c.pdf", "literal"}, {"a/b.pdf", "sub-folder"}}},
      {"a name with a backslash kept as it is",
       {{"a\\b.pdf", "literal"}, {"a", ""}, {"a/b.pdf", "sub-folder"}},
       {"a\\b.pdf"}, 0, {{"a\\b.pdf", "literal"}, {"a/b.pdf", "sub-folder"}}},
      {"a new name that a raw Shift_JIS entry shows is taken",
       {{"a.pdf", "A"}, {kRawInvoice, "raw"}},
       {Sjis("081210_請求書.pdf"), Sjis("081210_請求書.pdf")}, 1, {{"a.pdf", "A"}, {kRawInvoice, "raw"}}},
      {"a new name that a wave-dash entry shows is taken",
       {{"b.pdf", "B"}, {kWaveDash, "wave"}},
       {"a\x81\x60.pdf", "a\x81\x60.pdf"}, 1, {{"b.pdf", "B"}, {kWaveDash, "wave"}}},
      {"a shown name freed earlier in the batch can be taken",
       {{kWaveDash, "wave"}, {"b.pdf", "B"}},
       {"w", "a\x81\x60.pdf"}, 0, {{"w.pdf", "wave"}, {"a\xEF\xBD\x9E.pdf", "B"}}},
#endif
      {"a backslash typed into a new name is a sub-folder",
       {{"x.pdf", "X"}, {"a", ""}},
       {"a\\y"}, 0, {{"a/y.pdf", "X"}}},
  };
  for (const FolderCase& row : cases) {
    std::filesystem::remove_all(test_support::FsPath(program_dir.Join("scans")));
    program_dir.MakeFolder("scans");
    for (const auto& [name, content] : row.before) {
      if (content.empty()) {
        program_dir.MakeFolder("scans/" + name);
      } else {
        program_dir.WriteFile("scans/" + name, content);
      }
    }
    const size_t messages_before = backend.Messages().size();
    if (row.messages > 0) backend.QueueAnswer(IDYES);
    RunMainWindow([&](CRenameDlg& dialog) {
      ASSERT_EQ(dialog.m_renameList.GetItemCount(), static_cast<int>(row.new_names.size())) << row.name;
      RenameAll(dialog, row.new_names);
    });
    EXPECT_EQ(backend.Messages().size() - messages_before, row.messages) << row.name;
    std::map<std::string, std::string> after;
    const std::filesystem::path scans = test_support::FsPath(program_dir.Join("scans"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scans)) {
      if (entry.is_regular_file()) {
        after[test_support::Utf8GenericPath(std::filesystem::relative(entry.path(), scans))] =
            test::ReadFileBytes(test_support::Utf8Path(entry.path()));
      }
    }
    EXPECT_EQ(after, row.after) << row.name;
  }
}

#ifndef _WIN32
TEST_F(FileSystemNamesTest, ABackslashNameIsReadAsItselfNotFromTheSubFolder) {
  program_dir.WriteFile("kestrune.csv", Sjis("請求書,%L2\r\n"));
  program_dir.WriteFile("scans/a\\b.pdf", test_support::TextLayerDocument({Sjis("請求書literal")}));
  program_dir.MakeFolder("scans/a");
  program_dir.WriteFile("scans/a/b.pdf", test_support::TextLayerDocument({Sjis("請求書sub")}));
  RunMainWindow([&](CRenameDlg& dialog) {
    ASSERT_EQ(dialog.m_renameList.GetItemCount(), 1);
    dialog.m_renameList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    EXPECT_EQ(dialog.m_renameList.GetItemText(0, 0).str(), Sjis("請求書literal"));
  });
  EXPECT_TRUE(backend.Messages().empty());
}
#endif

// On Windows the list's 260-byte reading of a name keeps it within 129
// kanji, which always fit a name there; only Linux counts UTF-8 bytes.
#ifndef _WIN32
TEST_F(FileSystemNamesTest, ANameTooLongForTheFileSystemIsCutBeforeItsExtension) {
  // 100 kanji: 200 bytes of CP932, 300 of UTF-8.
  const int kanji = 100;
  const size_t kept = 83;  // 83 * 3 + ".pdf" = 253 bytes; one more would be 256
  std::string long_name;
  for (int i = 0; i < kanji; ++i) long_name += Sjis("請");
  program_dir.WriteFile("scans/a.pdf", "A");
  RunMainWindow([&](CRenameDlg& dialog) {
    RenameAll(dialog, {long_name});
    // The refreshed list shows the file under the name it got.
    ASSERT_EQ(dialog.m_renameList.GetItemCount(), 1);
    EXPECT_EQ(dialog.m_renameList.GetItemText(0, 1).str(), long_name.substr(0, 2 * kept) + ".pdf");
  });
  EXPECT_TRUE(backend.Messages().empty()) << MessageLines()[0];
}
#endif

TEST(FitNameToFileSystem, CutsBeforeTheExtensionToWhatNameAndPathMayHold) {
  const std::string folder = "scans";
  // ASCII: one byte, one UTF-16 unit a character. The name may hold 255; on
  // Windows the whole path 259 (the absolute folder and its separator first).
  const size_t folder_units = files::AbsoluteNativePath(folder).size() + 1;
#ifdef _WIN32
  const size_t path_room = 259 - folder_units;
#else
  const size_t path_room = 4095 - folder_units;
#endif
  const size_t fits = std::min<size_t>(255, path_room);
  const struct {
    const char* name;
    std::string cp932_name;
    std::string expected;
  } cases[] = {
      {"fits as it is", "a.pdf", "a.pdf"},
      {"one too long", std::string(fits - 3, 'a') + ".pdf", std::string(fits - 4, 'a') + ".pdf"},
      {"far too long", std::string(1000, 'a') + ".pdf", std::string(fits - 4, 'a') + ".pdf"},
      {"no extension", std::string(1000, 'b'), std::string(fits, 'b')},
      {"a sub-folder in front stays", "sub\\" + std::string(1000, 'c') + ".pdf",
       "sub\\" + std::string(std::min<size_t>(255, path_room - 4) - 4, 'c') + ".pdf"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(files::FitNameToFileSystem(row.cp932_name, folder), row.expected) << row.name;
  }
#ifndef _WIN32
  // Never half a character: 3 bytes of UTF-8 for each kanji of 2 CP932 bytes.
  std::string kanji;
  for (int i = 0; i < 100; ++i) kanji += Sjis("請");
  EXPECT_EQ(files::FitNameToFileSystem(kanji + "x.pdf", folder), kanji.substr(0, 2 * 83) + ".pdf");
#endif
}

TEST_F(FileSystemNamesTest, ProgramFolderWithoutCp932FormIsTakenAsTheCurrentFolder) {
  // é has no CP932 form: the folder is named "." so that the settings are
  // still found and written where they are.
  program_dir.MakeFolder("j\xC3\xB6rg");
  program_dir.WriteFile("j\xC3\xB6rg/kestrune.ini", "[CONFIG]\r\nSCANNER=3\r\n");
  std::filesystem::current_path(test_support::FsPath(program_dir.Join("j\xC3\xB6rg")));
  RunMainWindow([&](CRenameDlg& dialog) {
    EXPECT_EQ(dialog.m_programDir.str(), ".");
    EXPECT_EQ(dialog.m_deviceProfile, 3);
  });
  EXPECT_TRUE(backend.Messages().empty());
  EXPECT_EQ(program_dir.ReadFile("j\xC3\xB6rg/kestrune.ini"),
            "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=3\r\nBUFFER=1048576\r\nADD_NEWLINE=1");
}

}  // namespace
