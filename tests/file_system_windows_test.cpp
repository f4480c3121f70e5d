// The file system edge on Windows: names whose CP932 form holds the byte
// 0x5C inside a character reach their file through the listing, the open and
// the rename; the rename never replaces; devices and folders do not open as
// documents.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "window/desktop/desktop.h"
#include "files/file_system.h"
#include "files/rename_file.h"
#include "encoding/cp932.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;

// The CP932 path of a name in the folder, as the window builds it.
std::string Cp932Path(const test::TempDir& folder, const std::string& utf8_name) {
  return Sjis(folder.Path()) + "\\" + Sjis(utf8_name);
}

std::string ReadThroughEdge(const std::string& cp932_path) {
  std::string content;
  std::FILE* file = files::OpenFile(cp932_path, "rb");
  if (!file) return "<cannot open>";
  if (!files::ReadAll(file, content)) content = "<cannot read>";
  std::fclose(file);
  return content;
}

std::map<std::string, std::string> Content(const test::TempDir& folder) {
  std::map<std::string, std::string> content;
  for (const auto& entry : std::filesystem::directory_iterator(test_support::FsPath(folder.Path()))) {
    content[test_support::Utf8Path(entry.path().filename())] =
        entry.is_directory() ? "<folder>" : test::ReadFileBytes(test_support::Utf8Path(entry.path()));
  }
  return content;
}

TEST(FileSystemWindows, BackslashSecondBytesListOpenAndRename) {
  test::TempDir folder;
  folder.WriteFile("ソ表.pdf", "document");
  folder.MakeFolder("表ソ");
  folder.WriteFile("表ソ/中.pdf", "inner");

  // 0x5C inside ソ (83 5C) and 表 (95 5C) is no separator.
  const std::vector<std::string> names = files::ListCp932Names(Sjis(folder.Path()) + "\\*.pdf");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "\x83\x5C\x95\x5C.pdf");
  EXPECT_EQ(files::ListCp932Names(Cp932Path(folder, "表ソ") + "\\*.pdf").size(), 1u);

  EXPECT_EQ(ReadThroughEdge(Cp932Path(folder, "ソ表.pdf")), "document");
  EXPECT_EQ(ReadThroughEdge(Cp932Path(folder, "表ソ\\中.pdf")), "inner");

  EXPECT_TRUE(files::RenameWithoutReplacing(files::NativePath(Cp932Path(folder, "ソ表.pdf")),
                                          files::NativePath(Cp932Path(folder, "表ソ.pdf"))));
  EXPECT_EQ(Content(folder), (std::map<std::string, std::string>{{"表ソ.pdf", "document"}, {"表ソ", "<folder>"}}));
}

TEST(FileSystemWindows, RenameNeverReplaces) {
  struct Row {
    const char* name;
    std::string target;
    int error;
  };
  const std::vector<Row> rows = {
      {"an existing file", "表ソ.pdf", EEXIST},
      {"the same file under other letter case", "B.PDF", EEXIST},
      {"an existing folder", "フォルダ", EEXIST},
      {"a missing folder", "無い/x.pdf", ENOENT},
  };
  for (const Row& row : rows) {
    test::TempDir folder;
    folder.WriteFile("ソ表.pdf", "source");
    folder.WriteFile("表ソ.pdf", "target");
    folder.WriteFile("b.pdf", "lower case");
    folder.MakeFolder("フォルダ");
    const std::map<std::string, std::string> before = Content(folder);
    errno = 0;
    EXPECT_FALSE(files::RenameWithoutReplacing(folder.Join("ソ表.pdf"), folder.Join(row.target))) << row.name;
    EXPECT_EQ(errno, row.error) << row.name;
    EXPECT_EQ(Content(folder), before) << row.name;
  }
}

TEST(FileSystemWindows, OnlyRegularFilesOpen) {
  test::TempDir folder;
  folder.MakeFolder("folder.pdf");
  folder.WriteFile("a.pdf", "A");
  const std::vector<std::string> refused = {"NUL", "CON", folder.Join("folder.pdf"), folder.Join("missing.pdf")};
  for (const std::string& path : refused) {
    for (const char* mode : {"rb", "rt"}) {
      std::FILE* file = files::OpenNativeFile(path, mode);
      EXPECT_EQ(file, nullptr) << path << " " << mode;
      if (file) std::fclose(file);
    }
  }
  // Writing: neither a device nor a folder is taken for a file.
  for (const std::string& path : {std::string("NUL"), folder.Join("folder.pdf")}) {
    std::FILE* file = files::OpenNativeFile(path, "wt");
    EXPECT_EQ(file, nullptr) << path;
    if (file) std::fclose(file);
  }
  std::FILE* file = files::OpenNativeFile(folder.Join("a.pdf"), "rt");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
}

TEST(FileSystemWindows, TextIsWrittenWithCrLfAndReadAsItIs) {
  test::TempDir folder;
  std::FILE* file = files::OpenFile(Cp932Path(folder, "ソ表.txt"), "wt");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(files::WriteText(file, "a\nb\r\n"));
  std::fclose(file);
  // "rt" opens in binary too: the CR LF pairs come back as they are.
  EXPECT_EQ(ReadThroughEdge(Cp932Path(folder, "ソ表.txt")), "a\r\nb\r\r\n");
}

TEST(FileSystemWindows, CurrentDirectoryWithJapaneseName) {
  test::TempDir folder;
  folder.MakeFolder("ソ表");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(test_support::FsPath(folder.Join("ソ表")));
  const CString current = CurrentDirectory();
  std::filesystem::current_path(previous);
  EXPECT_EQ(current.str(), Sjis(folder.Join("ソ表")));
}

}  // namespace
