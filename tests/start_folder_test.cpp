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
#include "tests/support/paths.h"
#include "tests/support/test_env.h"

namespace {

using test_support::FsPath;

#ifdef _WIN32
constexpr const char* kConfigVariable = "APPDATA";
#else
constexpr const char* kConfigVariable = "XDG_CONFIG_HOME";
#endif

// The variable of the configuration folder, set for one test.
class ConfigFolderVariable {
 public:
  explicit ConfigFolderVariable(const std::string& value) {
    if (const char* previous = std::getenv(kConfigVariable)) m_previous = previous;
    Set(value.c_str());
  }
  ~ConfigFolderVariable() { Set(m_previous ? m_previous->c_str() : nullptr); }

 private:
  static void Set(const char* value) {
#ifdef _WIN32
    _putenv_s(kConfigVariable, value ? value : "");
#else
    if (value) {
      setenv(kConfigVariable, value, 1);
    } else {
      unsetenv(kConfigVariable);
    }
#endif
  }
  std::optional<std::string> m_previous;
};

class StartFolderTest : public test::DialogTest {
 protected:
  StartFolderTest() : config_folder(program_dir.Join("config")), variable(config_folder) {}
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
  ConfigFolderVariable variable;
};

TEST_F(StartFolderTest, DesktopStartKeepsTheFilesInTheConfigurationFolder) {
  StartWith({"--desktop"});
  RunMainWindow([&](CRenameDlg& dialog) { EXPECT_TRUE(IsProgramFolder(dialog, program_dir.Join("config/kestrune"))); });
  EXPECT_TRUE(program_dir.Exists("config/kestrune/kestrune.ini"));
  EXPECT_FALSE(program_dir.Exists("kestrune.ini"));
  // The example rule file: its comment lines make no rule, its three
  // examples do.
  char keywords[rules::kMaxRules][rules::kRuleFieldBytes];
  char templates[rules::kMaxRules][rules::kRuleFieldBytes];
  const std::string example = program_dir.ReadFile("config/kestrune/kestrune.csv");
  ASSERT_EQ(rules::ParseRuleFile(rules::RuleFileTextAsCp932(example), keywords, templates), 3u);
  EXPECT_EQ(std::string(keywords[0]), encoding::Sjis("株式会社"));
  EXPECT_EQ(std::string(templates[2]), encoding::Sjis("%TG%TM%TD_納品書"));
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

}  // namespace
