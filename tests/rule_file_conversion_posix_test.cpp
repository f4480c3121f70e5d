// [ リネーム条件の編集 ] on Linux over a Shift_JIS rule file: the one question,
// はい (the UTF-8 form through a temporary file and a rename, the old bytes
// kept as kestrune.csv.sjis or the next free name) and いいえ (as it is), and
// the files that are asked nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "res/resource.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;

const std::string kQuestion =
    "確認: リネーム条件設定ファイルは Shift_JIS で書かれています。UTF-8 に変換してから開きますか？";
const std::string kFailed = "Error: リネーム条件設定ファイルを UTF-8 に変換できませんでした。元のまま開きます。";
const std::string kMark = "\xEF\xBB\xBF";
// Kanji, half-width kana, a symbol and a backslash (0x5C, also the second
// byte of 表), with CR LF and LF line ends.
const std::string kShiftJisRules = Sjis("請求書,%Y%M%D_請求書\r\nｶﾅ,①_表\\\n");
const std::string kUtf8Rules = kMark + "請求書,%Y%M%D_請求書\r\nｶﾅ,①_表\\\n";

class RuleFileConversionTest : public test::DialogTest {
 protected:
  std::string RulePath() const { return program_dir.Join("kestrune.csv"); }

  // Opens the rules in the editor as the menu does; `answer` for the question.
  void EditRules(int answer) {
    if (answer != 0) backend.QueueAnswer(answer);
    RunMainWindow([&](CRenameDlg& dialog) { dialog.SendCommand(ID_EDIT_RULES, 0); });
    // Whatever was asked, the rule file opens in the editor.
    ASSERT_EQ(backend.OpenedFiles().size(), 1u);
    EXPECT_EQ(backend.OpenedFiles()[0].native_path, RulePath());
  }

  // The names in the program folder, kestrune.ini aside.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(program_dir.Path())) {
      const std::string name = entry.path().filename().string();
      if (name != "kestrune.ini") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(RuleFileConversionTest, YesWritesTheUtf8FormThroughARenameAndKeepsTheOldBytes) {
  program_dir.WriteFile("kestrune.csv", kShiftJisRules);
  chmod(RulePath().c_str(), 0640);
  // A second name of the old file: written in place, it would change too.
  ASSERT_EQ(link(RulePath().c_str(), program_dir.Join("old-link").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(RulePath().c_str(), &before), 0);

  EditRules(IDYES);

  EXPECT_EQ(MessageLines(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(backend.Messages()[0].type, MB_YESNO);
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv"), kUtf8Rules);
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv.sjis"), kShiftJisRules);
  EXPECT_EQ(program_dir.ReadFile("old-link"), kShiftJisRules);
  struct stat after;
  ASSERT_EQ(stat(RulePath().c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "the rule file was written in place";
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"kestrune.csv", "kestrune.csv.sjis", "old-link"}));
}

TEST_F(RuleFileConversionTest, NoOpensTheFileAsItIs) {
  program_dir.WriteFile("kestrune.csv", kShiftJisRules);
  EditRules(IDNO);
  EXPECT_EQ(MessageLines(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv"), kShiftJisRules);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"kestrune.csv"});
}

TEST_F(RuleFileConversionTest, AnExistingCopyIsNeverReplaced) {
  program_dir.WriteFile("kestrune.csv", kShiftJisRules);
  program_dir.WriteFile("kestrune.csv.sjis", "an earlier copy");
  EditRules(IDYES);
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv"), kUtf8Rules);
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv.sjis"), "an earlier copy");
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv.sjis.2"), kShiftJisRules);
}

TEST_F(RuleFileConversionTest, NoFreeNameForTheCopyChangesNothing) {
  program_dir.WriteFile("kestrune.csv", kShiftJisRules);
  program_dir.WriteFile("kestrune.csv.sjis", "copy 1");
  for (int number = 2; number <= 9; ++number) {
    program_dir.WriteFile("kestrune.csv.sjis." + std::to_string(number), "copy " + std::to_string(number));
  }
  // A link in the way counts as taken, and what it points to stays.
  std::filesystem::remove(program_dir.Join("kestrune.csv.sjis.9"));
  ASSERT_EQ(symlink("target", program_dir.Join("kestrune.csv.sjis.9").c_str()), 0);
  EditRules(IDYES);
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{kQuestion, kFailed}));
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv"), kShiftJisRules);
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv.sjis"), "copy 1");
  EXPECT_FALSE(program_dir.Exists("target"));
  EXPECT_EQ(FolderNames().size(), 10u);  // the rule file and its nine copies, no temporary file
}

struct UnaskedCase {
  const char* name;
  std::string bytes;
  friend void PrintTo(const UnaskedCase& row, std::ostream* out) { *out << row.name; }
};

class UnaskedRuleFileTest : public RuleFileConversionTest, public ::testing::WithParamInterface<UnaskedCase> {};

TEST_P(UnaskedRuleFileTest, OpensWithoutAQuestion) {
  program_dir.WriteFile("kestrune.csv", GetParam().bytes);
  EditRules(0);
  EXPECT_TRUE(MessageLines().empty());
  EXPECT_EQ(program_dir.ReadFile("kestrune.csv"), GetParam().bytes);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"kestrune.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnaskedRuleFileTest,
    ::testing::Values(UnaskedCase{"Ascii", "invoice,%Y%M%D_invoice\r\n"},
                      UnaskedCase{"Utf8WithMark", kUtf8Rules},
                      UnaskedCase{"Utf8WithoutMark", kUtf8Rules.substr(kMark.size())},
                      UnaskedCase{"Empty", ""},
                      // A lead byte without its second byte: no Shift_JIS text.
                      UnaskedCase{"NotACharacter", Sjis("請求書,") + "\x81\x20\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
