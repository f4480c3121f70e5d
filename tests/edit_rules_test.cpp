// Rule file editing: opening "kestrune.csv", the question when it is
// missing, its creation with the example rules and the failure to create it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/desktop_files.h"
#include "tests/support/test_env.h"

namespace {

using test::DialogTest;

constexpr const char* kRuleFile = "kestrune.csv";
const std::string kCreationFailed = "Error: リネーム条件設定ファイルの作成に失敗しました。";

// The question names the folder the file is looked for in: for a start from
// a terminal the current folder.
std::string Question(const std::string& folder) {
  return "確認: リネーム条件設定ファイル kestrune.csv が見つかりません。\n現在のフォルダ " + folder +
         " に作成しますか？";
}

enum class Folder {
  RuleFileExists,
  RuleFileMissing,
  RuleFileIsFolder,     // reads as missing, and cannot be created
  ProgramFolderGone,    // the program folder was removed after the start
  ProgramFolderReadOnly,
};

struct EditCase {
  const char* name;
  Folder folder;
  int answer;  // to the question, or 0 when none is expected
  bool creation_fails;
  bool opened;
  friend void PrintTo(const EditCase& row, std::ostream* out) { *out << row.name; }
};

class EditRulesTest : public DialogTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditRulesTest, Table) {
  const EditCase& row = GetParam();
  // Root writes into read-only folders; the other rows make the failure real
  // for root too.
#ifdef _WIN32
  // The read-only attribute of a Windows folder keeps no file out of it.
  if (row.folder == Folder::ProgramFolderReadOnly) GTEST_SKIP() << "no read-only folders on Windows";
#else
  if (row.folder == Folder::ProgramFolderReadOnly && geteuid() == 0) GTEST_SKIP() << "root writes anyway";
#endif
  if (row.folder == Folder::RuleFileExists) program_dir.WriteFile(kRuleFile, "keyword,template\r\n");
  if (row.folder == Folder::RuleFileIsFolder) program_dir.MakeFolder(kRuleFile);
  if (row.answer != 0) backend.QueueAnswer(row.answer);

  RunMainWindow([&](CRenameDlg& dialog) {
    const CString program_folder = dialog.m_programDir;
    if (row.folder == Folder::ProgramFolderGone) {
      dialog.m_programDir = CString(program_dir.Join("gone"));
    }
    if (row.folder == Folder::ProgramFolderReadOnly) chmod(program_dir.Path().c_str(), 0555);
    dialog.SendCommand(ID_EDIT_RULES, 0);
    // Back as it was, so that the settings file can be written at the close.
    chmod(program_dir.Path().c_str(), 0755);
    dialog.m_programDir = program_folder;
  });

  std::vector<std::string> messages;
  if (row.answer != 0) {
    messages.push_back(Question(row.folder == Folder::ProgramFolderGone ? program_dir.Join("gone") : program_dir.Path()));
  }
  if (row.creation_fails) messages.push_back(kCreationFailed);
  ASSERT_EQ(MessageLines(), messages);
  if (row.answer != 0) {
    EXPECT_EQ(backend.Messages()[0].type, MB_YESNO);
  }
  if (row.opened) {
    ASSERT_EQ(backend.OpenedFiles().size(), 1u);
    EXPECT_EQ(backend.OpenedFiles()[0].native_path, program_dir.Join(kRuleFile));
    EXPECT_FALSE(backend.OpenedFiles()[0].owned_by_main_window);
  } else {
    EXPECT_TRUE(backend.OpenedFiles().empty());
  }
  switch (row.folder) {
    case Folder::RuleFileExists: EXPECT_EQ(program_dir.ReadFile(kRuleFile), "keyword,template\r\n"); break;
    case Folder::RuleFileMissing:
      EXPECT_EQ(program_dir.Exists(kRuleFile), row.answer == IDYES);
      // The example rules, as the first start from the menu writes them.
      if (row.answer == IDYES) test_support::ExpectExampleRuleFile(program_dir.ReadFile(kRuleFile));
      break;
    case Folder::ProgramFolderGone: EXPECT_FALSE(program_dir.Exists("gone")); break;
    case Folder::ProgramFolderReadOnly: EXPECT_FALSE(program_dir.Exists(kRuleFile)); break;
    case Folder::RuleFileIsFolder: break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EditRulesTest,
    ::testing::Values(EditCase{"ExistingFileOpensWithoutQuestion", Folder::RuleFileExists, 0, false, true},
                      EditCase{"MissingAnsweredNo", Folder::RuleFileMissing, IDNO, false, false},
                      EditCase{"MissingAnsweredYesCreatesTheExample", Folder::RuleFileMissing, IDYES, false, true},
                      EditCase{"FolderInTheWayCannotBeCreated", Folder::RuleFileIsFolder, IDYES, true, false},
                      EditCase{"FolderInTheWayAnsweredNo", Folder::RuleFileIsFolder, IDNO, false, false},
                      EditCase{"ProgramFolderGoneCannotBeCreated", Folder::ProgramFolderGone, IDYES, true, false},
                      EditCase{"ReadOnlyProgramFolder", Folder::ProgramFolderReadOnly, IDYES, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
