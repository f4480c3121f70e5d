// What kestrune-cli says in the lines a user reads first, as a table of real
// runs: the notice of a device row that nobody chose (once, first, from
// names, rename, search; watch's tests see it too), --profile outside the
// rows as a usage error naming them, and --help in the user's language with
// the rows' numbers and names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;

// Compared byte for byte in two places: after the bad-value message and inside --help. It must
// stay defined before kBadRow, which copies it during static initialization.
const std::string kRowLines =
    "  0  Velmor TX series (TX toolbox / テキスト付きPDF)\n"
    "  1  Velmor Plateo series (Plateo toolbox / テキスト付きPDF)\n"
    "  2  Velmor Color Stratos series (STC / Relay-サーチャブルPDF)\n"
    "  3  Velmor Paperline PKシリーズ (GrabClear 3.0 / OCR PDF)\n"
    "  4  Harvel DeskLink Pro Ver.2(透明文字付きPDF)\n"
    "  5  その他の機種・OCRソフト (汎用テキスト抽出)\n"
    "  6  文字情報のないスキャンPDF (文字認識 OCR)\n";

struct LineCase {
  const char* name;
  const char* settings_file;  // ./kestrune.ini; null: none
  std::vector<std::string> arguments;
  std::string expected_out;
  // Exit status 2 selects the prefix comparison. Every other status compares the full text, so a
  // notice printed twice fails the row.
  std::string expected_err;   // the whole of stderr, or its start for a usage error
  int expected_status;
};

// gtest finds this by argument-dependent lookup, so it has to stay in LineCase's namespace.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

class CliLinesTest : public testing::TestWithParam<LineCase> {};

TEST_P(CliLinesTest, StderrAndExitStatus) {
  const LineCase& row = GetParam();
  // Each row gets its own folder, so what one command writes or renames cannot reach the next row.
  test::TempDir program;
  program.WriteFile("kestrune.csv", Sjis("請求書,報告書\r\n"));
  if (row.settings_file) program.WriteFile("kestrune.ini", row.settings_file);
  program.MakeFolder("docs");
  program.WriteFile("docs/scan_copy.PDF", test_support::TextLayerDocument({Sjis("請求書")}));
  // The contents are not a PDF. The file is there to occupy the name that the csv row gives
  // scan_copy.PDF, which makes rename fail with status 1.
  program.WriteFile("docs/報告書.pdf", "taken");
  const test_support::CliRun run = test_support::RunCli(row.arguments, program.Path());
  EXPECT_EQ(run.out, row.expected_out);
  if (row.expected_status == 2) {
    // The usage text follows the message in the language of the runner's locale, so only the start
    // is compared. If stderr is shorter than expected, substr returns what there is and the
    // comparison fails.
    EXPECT_EQ(run.err.substr(0, row.expected_err.size()), row.expected_err);
  } else {
    EXPECT_EQ(run.err, row.expected_err);
  }
  EXPECT_EQ(run.exit_status, row.expected_status);
}

const std::string& kNotice = test_support::kNoDeviceRowNotice;
// 報告書.pdf holds no text and keeps its name; scan_copy.PDF would take it.
const std::string kNamesOut = "scan_copy.PDF\t報告書\n報告書.pdf\t報告書.pdf\n";
// After the failed rename, stdout lists only the file that keeps its name; scan_copy.PDF appears
// on stderr alone.
const std::string kTakenOut = "報告書.pdf\t報告書.pdf\n";
const std::string kTaken =
    "確認: 1 件の新しい名前が重複しているか、既に使われています。\n"
    "scan_copy.PDF: 確認: 報告書.pdf (名前が既に使われています)\n"
    "scan_copy.PDF: リネームに失敗しました: 旧 docs/scan_copy.PDF → 新 docs/報告書.pdf (名前が既に使われています)\n";
// The %s is a plain marker that BadRow replaces, not a printf format.
const std::string kBadRow = "kestrune-cli: bad value '%s' for --profile: the device rows are\n" + kRowLines;

// Works on a copy, so kBadRow keeps its marker for the next call: BadRow("7") starts
// "kestrune-cli: bad value '7' for --profile". If the marker were missing, replace would throw
// std::out_of_range.
std::string BadRow(const std::string& value) {
  std::string text = kBadRow;
  return text.replace(text.find("%s"), 2, value);
}

// gtest builds these rows when it registers the tests, after the strings above are initialized.
// The names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliLinesTest,
    testing::Values(
        LineCase{"NamesWithoutSettingsSaysTheRowOnce", nullptr, {"names", "docs"},
                 kNamesOut, kNotice, 0},
        LineCase{"SearchWithoutSettingsSaysTheRowOnce", nullptr, {"search", "請求書", "docs"}, "scan_copy.PDF\n",
                 kNotice, 0},
        LineCase{"RenameFailureIsOneLineAfterTheNotice", nullptr, {"rename", "docs"}, kTakenOut, kNotice + kTaken, 1},
        LineCase{"ProfileOptionChoosesTheRow", nullptr, {"rename", "--profile", "0", "docs"}, kTakenOut, kTaken, 1},
        LineCase{"ScannerOfTheSettingsChoosesTheRow", "[CONFIG]\r\nSCANNER=0", {"names", "docs"},
                 kNamesOut, "", 0},
        LineCase{"ScannerOutsideTheRowsStillChoosesOne", "[CONFIG]\r\nSCANNER=9", {"names", "docs"},
                 kNamesOut, "", 0},
        LineCase{"SettingsWithoutScannerSayTheRow", "[CONFIG]\r\nBUFFER=1000", {"names", "docs"},
                 kNamesOut, kNotice, 0},
        LineCase{"ExtractSaysNothingOfTheRow", nullptr, {"extract", "docs/scan_copy.PDF"}, "請求書\n", "", 0},
        LineCase{"UndoSaysNothingOfTheRow", nullptr, {"undo"}, "", "確認: 元に戻すリネームはありません。\n", 1},
        LineCase{"ProfileSevenIsAUsageError", nullptr, {"names", "--profile", "7", "docs"}, "", BadRow("7"), 2},
        LineCase{"ProfileNegativeIsAUsageError", nullptr, {"extract", "--profile=-1", "docs/scan_copy.PDF"}, "",
                 BadRow("-1"), 2},
        LineCase{"ProfileNotANumberIsAUsageError", nullptr, {"watch", "--profile", "x", "docs"}, "", BadRow("x"), 2}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The locale variables of this process for one scope; the runner's
// kestrune-cli inherits them.
class LocaleScope {
 public:
  // Null removes the variable for the scope, while an empty string sets it to empty.
  LocaleScope(const char* lc_all, const char* lc_messages, const char* lang) {
    Set("LC_ALL", lc_all);
    Set("LC_MESSAGES", lc_messages);
    Set("LANG", lang);
  }
  ~LocaleScope() {
    for (const auto& [name, value] : m_saved) Put(name, value ? value->c_str() : nullptr);
  }

 private:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied before Put runs, because changing the environment may invalidate the
    // pointer from getenv. nullopt records that the variable was not set, so the destructor
    // removes it again.
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Put(name, value);
  }
  static void Put(const std::string& name, const char* value) {
#ifdef _WIN32
    // On Windows an empty value removes the variable, so there the row with an empty LC_ALL runs
    // the same as one with it unset.
    _putenv_s(name.c_str(), value ? value : "");
#else
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
#endif
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

struct HelpCase {
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  bool japanese;
};

TEST(CliHelpTest, InTheLanguageOfTheLocaleWithTheRows) {
  const HelpCase rows[] = {
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "en_GB.UTF-8", false},
      {nullptr, nullptr, "ja_JP.UTF-8", true},
      {"ja_JP.UTF-8", nullptr, "C", true},
      {"", "ja_JP.UTF-8", "en_US.UTF-8", true},   // an empty LC_ALL counts as not set
      {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", false},  // LC_ALL comes first
      {nullptr, "C", "ja_JP.UTF-8", false},
  };
  test::TempDir folder;
  for (const HelpCase& row : rows) {
    // "-" marks an unset variable, which keeps it apart from an empty one in the failure trace.
    SCOPED_TRACE(std::string(row.lc_all ? row.lc_all : "-") + " " + (row.lc_messages ? row.lc_messages : "-") +
                 " " + (row.lang ? row.lang : "-"));
    // Needs a name: an unnamed temporary would restore the environment before RunCli starts. It
    // lasts to the end of the iteration, covering both runs.
    const LocaleScope locale(row.lc_all, row.lc_messages, row.lang);
    const test_support::CliRun help = test_support::RunCli({"--help"}, folder.Path());
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(help.out.rfind(row.japanese ? "使い方: kestrune-cli extract" : "usage: kestrune-cli extract", 0), 0u);
    EXPECT_NE(help.out.find(row.japanese ? "\nコマンド:\n" : "\nCommands:\n"), std::string::npos);
    // The colon before and the blank line after pin the list at both ends, so an extra row fails
    // too.
    EXPECT_NE(help.out.find(":\n" + kRowLines + "\n"), std::string::npos) << help.out;
    // A usage error shows the same usage text.
    const test_support::CliRun error = test_support::RunCli({"names"}, folder.Path());
    // The message line stays English in every locale; only the usage text after it changes
    // language.
    EXPECT_EQ(error.err, "kestrune-cli: names takes FOLDER\n" + help.out);
  }
}

}  // namespace
