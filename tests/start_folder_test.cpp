// Where the window keeps its files: in the user's configuration folder when
// it is started as the desktop entry starts it (--desktop), in the current
// folder otherwise; and a path given opens its folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "window/desktop/start_options.h"
#include "encoding/cp932.h"
#include "rules/rule_file.h"
#include "res/resource.h"
#include "tests/support/desktop_files.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"

namespace {

using test_support::FsPath;

#ifdef _WIN32
constexpr const char* kConfigVariable = "APPDATA";
constexpr const char* kHomeVariable = "USERPROFILE";
#else
constexpr const char* kConfigVariable = "XDG_CONFIG_HOME";
constexpr const char* kHomeVariable = "HOME";
#endif

// An environment variable set for one test (unset for none).
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* previous = std::getenv(name)) m_previous = previous;
    Set(value ? value->c_str() : nullptr);
  }
  ~EnvironmentVariable() { Set(m_previous ? m_previous->c_str() : nullptr); }

 private:
  void Set(const char* value) {
#ifdef _WIN32
    _putenv_s(m_name, value ? value : "");
#else
    if (value) {
      setenv(m_name, value, 1);
    } else {
      unsetenv(m_name);
    }
#endif
  }
  const char* m_name;
  std::optional<std::string> m_previous;
};

class StartFolderTest : public test::DialogTest {
 protected:
  StartFolderTest()
      : config_folder(program_dir.Join("config")),
        variable(kConfigVariable, config_folder),
        home(kHomeVariable, program_dir.Join("home")) {
    program_dir.MakeFolder("home");
  }
  ~StartFolderTest() override { app::SetStartOptions({}); }

  // Starts as `kestrune ARGUMENTS...` would.
  void StartWith(const std::vector<std::string>& arguments) {
    const app::ParsedStart parsed = app::ParseStartArguments(arguments);
    ASSERT_EQ(parsed.outcome, app::StartOutcome::kRun) << parsed.error;
    app::SetStartOptions(parsed.options);
  }

  static bool IsProgramFolder(const CRenameDlg& dialog, const std::string& folder) {
    std::error_code error;
    return std::filesystem::equivalent(FsPath(encoding::Cp932ToUtf8(dialog.m_programDir.view()).text), FsPath(folder),
                                       error);
  }

  const std::string config_folder;
  EnvironmentVariable variable;
  EnvironmentVariable home;
};

TEST_F(StartFolderTest, DesktopStartKeepsTheFilesInTheConfigurationFolder) {
  StartWith({"--desktop"});
  RunMainWindow([&](CRenameDlg& dialog) { EXPECT_TRUE(IsProgramFolder(dialog, program_dir.Join("config/kestrune"))); });
  EXPECT_TRUE(program_dir.Exists("config/kestrune/kestrune.ini"));
  EXPECT_FALSE(program_dir.Exists("kestrune.ini"));
  // The example rule file: its comment lines make no rule, its three
  // examples do.
  const std::string example = program_dir.ReadFile("config/kestrune/kestrune.csv");
  const std::vector<rules::Rule> parsed = rules::ParseRuleFile(rules::RuleFileTextAsCp932(example));
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0].keyword, encoding::Sjis("株式会社"));
  EXPECT_EQ(parsed[2].name_template, encoding::Sjis("%TG%TM%TD_納品書"));
  // UTF-8 with its mark on Linux, Shift_JIS on Windows.
  test_support::ExpectExampleRuleFile(example);
}

TEST_F(StartFolderTest, RuleEditingCreatesTheExampleOfTheDesktopStart) {
  StartWith({"--desktop"});
  RunMainWindow([&](CRenameDlg&) {});
  const std::string desktop_example = program_dir.ReadFile("config/kestrune/kestrune.csv");

  // Started again from a terminal in the test's folder.
  std::filesystem::current_path(FsPath(program_dir.Path()));
  StartWith({});
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) { dialog.SendCommand(ID_EDIT_RULES, 0); });
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv"), desktop_example);
}

// Without its rule file the menu start names the configuration folder, both
// when names are generated and when the rules are to be edited.
TEST_F(StartFolderTest, DesktopStartWithoutRuleFileNamesTheConfigurationFolder) {
  program_dir.MakeFolder("config/kestrune");
  program_dir.MakeFolder("scans");
  program_dir.WriteFile("scans/a.pdf", "%PDF-1.4\n");
  StartWith({"--desktop", program_dir.Join("scans")});
  backend.QueueAnswer(IDYES);  // all documents
  backend.QueueAnswer(IDNO);   // no new rule file
  RunMainWindow([&](CRenameDlg& dialog) {
    // The first start wrote the example; the user removed it.
    std::filesystem::remove(FsPath(program_dir.Join("config/kestrune/kestrune.csv")));
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    dialog.SendCommand(ID_EDIT_RULES, 0);
  });
  const std::string folder = program_dir.Join("config") + test::TempDir::kSeparator + "kestrune";
  const std::vector<std::string> messages = MessageLines();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1], "確認: リネーム条件設定ファイル kestrune.csv が見つかりません。\n設定フォルダ " + folder +
                             " に置いて実行してください。");
  EXPECT_EQ(messages[2], "確認: リネーム条件設定ファイル kestrune.csv が見つかりません。\n設定フォルダ " + folder +
                             " に作成しますか？");
}

TEST_F(StartFolderTest, TerminalStartKeepsTheFilesInTheCurrentFolder) {
  StartWith({});
  RunMainWindow([&](CRenameDlg& dialog) { EXPECT_TRUE(IsProgramFolder(dialog, program_dir.Path())); });
  EXPECT_TRUE(program_dir.Exists("kestrune.ini"));
  EXPECT_FALSE(program_dir.Exists("config"));
}

TEST_F(StartFolderTest, DesktopEntryWithAFileOpensItsFolderOverTheSetting) {
  program_dir.MakeFolder("config/kestrune");
  program_dir.WriteFile("config/kestrune/kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=elsewhere\r\n");
  program_dir.MakeFolder("scans");
  program_dir.WriteFile("scans/a.pdf", "%PDF-1.4\n");
  const std::string scans = program_dir.Join("scans");
  StartWith({"--desktop", scans + test::TempDir::kSeparator + "a.pdf"});
  RunMainWindow([&](CRenameDlg& dialog) {
    EXPECT_TRUE(IsProgramFolder(dialog, program_dir.Join("config/kestrune")));
    EXPECT_EQ(encoding::Cp932ToUtf8(dialog.m_targetFolder.view()).text, scans);
    ASSERT_EQ(dialog.m_renameList.GetItemCount(), 1);
    EXPECT_EQ(dialog.m_renameList.GetItemText(0, 1).str(), "a.pdf");
  });
  // The folder of this run is the one written back.
  EXPECT_NE(program_dir.ReadFile("config/kestrune/kestrune.ini").find("TARGET_FOLDER=" + scans + "\r\n"),
            std::string::npos);
}

// Where the folder picker opens: at the target folder when it is there,
// else at the user's home, never in the configuration folder.
enum class Target { kNone, kExisting, kMissing, kConfigurationFolder };

struct PickerCase {
  const char* name;
  bool desktop;
  Target target;
  bool home_exists;
  const char* expected_start;  // relative to the test's folder; "" for the picker's own default
  friend void PrintTo(const PickerCase& row, std::ostream* out) { *out << row.name; }
};

class FolderPickerStartTest : public StartFolderTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(FolderPickerStartTest, OpensAtTheTargetFolderElseAtHome) {
  const PickerCase& row = GetParam();
  program_dir.MakeFolder("scans");
  if (!row.home_exists) std::filesystem::remove(FsPath(program_dir.Join("home")));
  // The settings of whichever folder the start keeps them in.
  const std::string settings = row.desktop ? "config/kestrune/kestrune.ini" : "kestrune.ini";
  if (row.desktop) program_dir.MakeFolder("config/kestrune");
  switch (row.target) {
    case Target::kNone: break;
    case Target::kExisting: program_dir.WriteFile(settings, "[CONFIG]\r\nTARGET_FOLDER=" + program_dir.Join("scans") + "\r\n"); break;
    case Target::kMissing: program_dir.WriteFile(settings, "[CONFIG]\r\nTARGET_FOLDER=" + program_dir.Join("gone") + "\r\n"); break;
    // "." in the menu start is the configuration folder itself.
    case Target::kConfigurationFolder: program_dir.WriteFile(settings, "[CONFIG]\r\nTARGET_FOLDER=.\r\n"); break;
  }
  StartWith(row.desktop ? std::vector<std::string>{"--desktop"} : std::vector<std::string>{});
  backend.QueueFolder(std::nullopt);
  RunMainWindow([&](CRenameDlg& dialog) { dialog.GetDlgItem(IDC_SELECT_FOLDER)->UserClick(); });
  ASSERT_EQ(backend.FolderBrowserStarts().size(), 1u);
  const std::string expected = *row.expected_start ? program_dir.Join(row.expected_start) : std::string();
  EXPECT_EQ(backend.FolderBrowserStarts()[0], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FolderPickerStartTest,
    ::testing::Values(PickerCase{"TerminalWithoutTargetAtHome", false, Target::kNone, true, "home"},
                      PickerCase{"DesktopWithoutTargetAtHome", true, Target::kNone, true, "home"},
                      PickerCase{"TerminalAtTheTargetFolder", false, Target::kExisting, true, "scans"},
                      PickerCase{"DesktopAtTheTargetFolder", true, Target::kExisting, true, "scans"},
                      PickerCase{"MissingTargetAtHome", true, Target::kMissing, true, "home"},
                      PickerCase{"TargetInTheConfigurationFolderAtHome", true, Target::kConfigurationFolder, true,
                                 "home"},
                      PickerCase{"NoHomeLeavesThePickersDefault", true, Target::kNone, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A PDF opened with kestrune (the desktop entry's %f) selects its row.
struct SelectionCase {
  const char* name;
  const char* argument;  // relative to the test's folder
  int selected;          // the row selected and focused, -1 for none
  friend void PrintTo(const SelectionCase& row, std::ostream* out) { *out << row.name; }
};

class StartDocumentTest : public StartFolderTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(StartDocumentTest, SelectsTheRowOfTheDocumentGiven) {
  const SelectionCase& row = GetParam();
  program_dir.MakeFolder("scans/sub.pdf");
  for (const char* name : {"a.pdf", "b.pdf", "c.PDF", "notes.txt"}) {
    program_dir.WriteFile(std::string("scans/") + name, "%PDF-1.4\n");
  }
  std::string argument = program_dir.Join(row.argument);
  StartWith({"--desktop", argument});
  RunMainWindow([&](CRenameDlg& dialog) {
    ASSERT_EQ(dialog.m_renameList.GetItemCount(), 4);  // a.pdf b.pdf c.PDF sub.pdf
    std::vector<int> selected;
    for (int item = dialog.m_renameList.GetNextItem(-1, LVNI_SELECTED); item != -1;
         item = dialog.m_renameList.GetNextItem(item, LVNI_SELECTED)) {
      selected.push_back(item);
    }
    if (row.selected == -1) {
      EXPECT_TRUE(selected.empty());
      EXPECT_EQ(dialog.m_renameList.GetSelectionMark(), -1);
      return;
    }
    EXPECT_EQ(selected, std::vector<int>{row.selected});
    EXPECT_EQ(dialog.m_renameList.GetNextItem(-1, LVNI_FOCUSED), row.selected);
    EXPECT_EQ(dialog.m_renameList.GetSelectionMark(), row.selected);
  });
}

INSTANTIATE_TEST_SUITE_P(Rows, StartDocumentTest,
                         ::testing::Values(SelectionCase{"PdfSelectsItsRow", "scans/b.pdf", 1},
                                           SelectionCase{"UpperCaseExtension", "scans/c.PDF", 2},
                                           SelectionCase{"FolderSelectsNothing", "scans", -1},
                                           SelectionCase{"MissingDocumentSelectsNothing", "scans/gone.pdf", -1},
                                           SelectionCase{"OtherFileSelectsNothing", "scans/notes.txt", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
