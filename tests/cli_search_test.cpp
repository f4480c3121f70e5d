// kestrune-cli search on a real folder: byte-wise matching in list order,
// the exit status for found and none, the word's encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/text_layer.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;

struct SearchCase {
  const char* name;
  std::vector<std::string> arguments;  // before FOLDER
  std::string expected_out;
  int expected_status;
};

class CliSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(CliSearchTest, ListsTheDocumentsHoldingTheWord) {
  const SearchCase& row = GetParam();
#ifdef _WIN32
  // A Windows command line carries text only, never Shift_JIS bytes.
  if (!encoding::IsValidUtf8(row.arguments.back())) GTEST_SKIP() << "no raw bytes in a Windows command line";
#endif
  test::TempDir program;
  program.MakeFolder("docs");
  program.WriteFile("docs/1.pdf", test_support::TextLayerDocument({Sjis("ア")}));  // 0x83 0x41
  program.WriteFile("docs/2.pdf", test_support::TextLayerDocument({"abc"}));
  program.WriteFile("docs/3.pdf", test_support::TextLayerDocument({"ABC", Sjis("請求書")}));
  program.MakeFolder("docs/4.pdf");
  std::vector<std::string> arguments = row.arguments;
  arguments.push_back("docs");
  const test_support::CliRun run = test_support::RunCli(arguments, program.Path());
  EXPECT_EQ(run.out, row.expected_out);
  if (row.expected_status == 2) {
    EXPECT_NE(run.err.find("usage: kestrune-cli"), std::string::npos);
  } else {
    EXPECT_EQ(run.err, test_support::kNoDeviceRowNotice + "4.pdf: 原因不明のエラー: ファイルを開けません。\n");
  }
  EXPECT_EQ(run.exit_status, row.expected_status);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliSearchTest,
    testing::Values(
        // The one-byte word A is found inside ア, whose second byte it is.
        SearchCase{"ByteWise", {"search", "A"}, "1.pdf\n3.pdf\n", 0},
        SearchCase{"CaseMatters", {"search", "abc"}, "2.pdf\n", 0},
        SearchCase{"Utf8WordIsConverted", {"search", "請求書"}, "3.pdf\n", 0},
        SearchCase{"RawWordIsTakenAsItIs", {"search", "--raw", Sjis("ア")}, "1.pdf\n", 0},
        SearchCase{"RawWordIsNotConverted", {"search", "--raw", "ア"}, "", 1},
        // With line breaks on, "ABC" and 請求書 are split by a line feed.
        SearchCase{"NotAcrossALineBreak", {"search", "C請"}, "", 1},
        SearchCase{"AcrossWithoutLineBreaks", {"search", "--newline", "0", "C請"}, "3.pdf\n", 0},
        SearchCase{"None", {"search", "--jobs", "3", "zzz"}, "", 1},
        SearchCase{"EmptyWord", {"search", ""}, "", 2},
        SearchCase{"WordWithoutShiftJisForm", {"search", "\xF0\x9F\x98\x80"}, "", 2},
        SearchCase{"WordOver255Bytes", {"search", std::string(256, 'a')}, "", 2}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

}  // namespace
