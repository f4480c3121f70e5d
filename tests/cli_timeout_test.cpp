// kestrune-cli's time bounds: --timeout on every command but undo, over TIMEOUT of
// ./kestrune.ini, over 20 seconds; and the recognition row's bound over a
// whole document, --document-timeout over DOCUMENT_TIMEOUT over 180 seconds. The option
// parser runs in this process (the folder of the settings file is the
// current one), so the value in force is seen directly rather than guessed
// from how long a run took.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "tests/support/test_env.h"

namespace {

struct TimeoutCase {
  const char* name;
  const char* settings_file;  // nothing: no kestrune.ini
  std::vector<std::string> arguments;
  std::optional<std::uint32_t> timeout;  // nothing: a usage error
  std::uint32_t document_timeout = 180;
};

void PrintTo(const TimeoutCase& row, std::ostream* out) { *out << row.name; }

class CliTimeoutTest : public test::DialogTest, public testing::WithParamInterface<TimeoutCase> {};

TEST_P(CliTimeoutTest, OptionOverSettingsOverDefault) {
  const TimeoutCase& row = GetParam();
  if (row.settings_file) program_dir.WriteFile("kestrune.ini", row.settings_file);
  std::vector<std::string> arguments = {"kestrune-cli"};
  arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());

  const cli::ParsedCommandLine parsed = cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (!row.timeout) {
    EXPECT_EQ(parsed.outcome, cli::ParseOutcome::kUsageError);
    EXPECT_NE(parsed.error.find("timeout"), std::string::npos) << parsed.error;
    return;
  }
  ASSERT_EQ(parsed.outcome, cli::ParseOutcome::kRun) << parsed.error;
  EXPECT_EQ(parsed.options.extraction.timeout_seconds, *row.timeout);
  EXPECT_EQ(parsed.options.extraction.document_timeout_seconds, row.document_timeout);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliTimeoutTest,
    testing::Values(
        TimeoutCase{"Default", nullptr, {"names", "docs"}, 20},
        TimeoutCase{"FromSettings", "[CONFIG]\r\nTIMEOUT=7", {"search", "word", "docs"}, 7},
        TimeoutCase{"SettingNotPositiveIsTheDefault", "[CONFIG]\r\nTIMEOUT=-3", {"names", "docs"}, 20},
        TimeoutCase{"OptionOverSettings", "[CONFIG]\r\nTIMEOUT=7", {"rename", "--timeout", "3", "docs"}, 3},
        TimeoutCase{"OptionAttached", nullptr, {"extract", "--timeout=5", "a.pdf"}, 5},
        TimeoutCase{"OptionZero", nullptr, {"names", "--timeout", "0", "docs"}, std::nullopt},
        TimeoutCase{"OptionNegative", nullptr, {"names", "--timeout", "-1", "docs"}, std::nullopt},
        TimeoutCase{"OptionNotANumber", nullptr, {"extract", "--timeout", "1s", "a.pdf"}, std::nullopt},
        TimeoutCase{"OptionBeyond32Bits", nullptr, {"search", "--timeout", "4294967296", "w", "docs"}, std::nullopt},
        TimeoutCase{"OptionWithoutValue", nullptr, {"names", "docs", "--timeout"}, std::nullopt},
        TimeoutCase{"DocumentFromSettings", "[CONFIG]\r\nTIMEOUT=7\r\nDOCUMENT_TIMEOUT=60", {"names", "docs"}, 7, 60},
        TimeoutCase{"DocumentSettingNotPositiveIsItsDefault", "[CONFIG]\r\nDOCUMENT_TIMEOUT=0", {"names", "docs"},
                    20, 180},
        TimeoutCase{"DocumentOptionOverSettings", "[CONFIG]\r\nDOCUMENT_TIMEOUT=60",
                    {"watch", "--document-timeout=9", "docs"}, 20, 9},
        TimeoutCase{"DocumentOptionZero", nullptr, {"extract", "--document-timeout", "0", "a.pdf"}, std::nullopt},
        // Making scans searchable runs under the recognition row's bounds.
        TimeoutCase{"OcrFromSettings", "[CONFIG]\r\nTIMEOUT=7\r\nDOCUMENT_TIMEOUT=60", {"ocr", "a.pdf"}, 7, 60},
        TimeoutCase{"OcrOptionsOverSettings", "[CONFIG]\r\nTIMEOUT=7\r\nDOCUMENT_TIMEOUT=60",
                    {"ocr", "--timeout", "3", "--document-timeout=9", "a.pdf"}, 3, 9},
        TimeoutCase{"OcrOptionZero", nullptr, {"ocr", "--timeout", "0", "a.pdf"}, std::nullopt}),
    [](const testing::TestParamInfo<TimeoutCase>& info) { return std::string(info.param.name); });

}  // namespace
