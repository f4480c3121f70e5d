// kestrune-cli extract run for real: stdout bytes, messages and exit status,
// options against the defaults of ./kestrune.ini.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/text_layer.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;
using test_support::RunCli;

struct ExtractCase {
  const char* name;
  std::string settings_file;  // ./kestrune.ini; empty: none
  std::vector<std::string> arguments;
  std::string expected_out;
  std::string expected_err;
  int expected_status;
  bool needs_worker = false;  // the general text row's worker program (not in the Windows build)
};

// The document "doc.pdf" of every row: two lines, then a hex pair 00 that
// ends the text for its users, then a line that must never show.
void PrintTo(const ExtractCase& row, std::ostream* out) { *out << row.name; }

std::string TestDocument() {
  return test_support::TextLayerDocument({Sjis("請求書"), "ABC", std::string("X\0", 2), "hidden"});
}

class CliExtractTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(CliExtractTest, WritesTheTextAndExitStatus) {
  const ExtractCase& row = GetParam();
  test::TempDir folder;
  folder.WriteFile("doc.pdf", TestDocument());
  folder.MakeFolder("folder.pdf");
  folder.WriteFile("cut.pdf", "/FlateDecode stream");
  folder.WriteFile("hang.pdf", test_support::NestedFormsDocument(5, 10));
#ifdef _WIN32
  if (row.needs_worker) GTEST_SKIP() << "no worker program in this build";
  // Named pipes of Windows live in \\.\pipe\, never in a folder of documents.
  if (std::string(row.name) == "NamedPipeCannotBeOpened") GTEST_SKIP() << "no named pipes in folders";
#else
  ASSERT_EQ(mkfifo(folder.Join("pipe.pdf").c_str(), 0600), 0);
#endif
  if (!row.settings_file.empty()) folder.WriteFile("kestrune.ini", row.settings_file);
  const test_support::CliRun run = RunCli(row.arguments, folder.Path());
  EXPECT_EQ(run.out, row.expected_out);
  EXPECT_EQ(run.err, row.expected_err);
  EXPECT_EQ(run.exit_status, row.expected_status);
}

const std::string kUtf8Text = "請求書\nABC\nX";

INSTANTIATE_TEST_SUITE_P(
    Rows, CliExtractTest,
    testing::Values(
        ExtractCase{"Utf8ByDefault", "", {"extract", "doc.pdf"}, kUtf8Text, "", 0},
        ExtractCase{"RawGivesShiftJisBytes", "", {"extract", "--raw", "doc.pdf"}, Sjis("請求書") + "\nABC\nX", "", 0},
        ExtractCase{"NewlineOff", "", {"extract", "--newline", "0", "doc.pdf"}, "請求書ABCX", "", 0},
        ExtractCase{"BufferCutsTheText", "", {"extract", "--buffer=4", "--raw", "doc.pdf"}, Sjis("請求"), "", 0},
        ExtractCase{"BufferZeroGivesNothing", "", {"extract", "--buffer", "0", "doc.pdf"}, "", "", 0},
        ExtractCase{"ProfileWithoutItsPatternGivesNothing", "", {"extract", "--profile", "4", "doc.pdf"}, "", "", 0},
        // --profile takes 0..6 alone (cli_device_row_test.cpp); the settings file may hold any number.
        ExtractCase{"SettingsProfileOutOfRangeIsPlain", "[CONFIG]\r\nSCANNER=7", {"extract", "doc.pdf"}, kUtf8Text, "", 0},
        ExtractCase{"SettingsGiveTheDefaults", "[config]\r\nscanner = 4 \r\n", {"extract", "doc.pdf"}, "", "", 0},
        ExtractCase{"SettingsNewlineOff", "[CONFIG]\r\nADD_NEWLINE=0", {"extract", "doc.pdf"}, "請求書ABCX", "", 0},
        ExtractCase{"SettingsNewlineOutOfRangeIsOff", "[CONFIG]\r\nADD_NEWLINE=5", {"extract", "doc.pdf"}, "請求書ABCX", "", 0},
        ExtractCase{"SettingsNewlineTwoIsOn", "[CONFIG]\r\nADD_NEWLINE=2", {"extract", "doc.pdf"}, kUtf8Text, "", 0},
        ExtractCase{"OptionOverridesSettings", "[CONFIG]\r\nADD_NEWLINE=0", {"extract", "--newline", "1", "doc.pdf"}, kUtf8Text, "", 0},
        ExtractCase{"SettingsBuffer", "[CONFIG]\r\nBUFFER=2", {"extract", "--raw", "doc.pdf"}, Sjis("請"), "", 0},
        ExtractCase{"MissingFile", "", {"extract", "missing.pdf"}, "", "原因不明のエラー: ファイルを開けません。\n", 1},
        ExtractCase{"FolderCannotBeOpened", "", {"extract", "folder.pdf"}, "", "原因不明のエラー: ファイルを開けません。\n", 1},
        // A named pipe would make a plain open wait for a writer forever.
        ExtractCase{"NamedPipeCannotBeOpened", "", {"extract", "pipe.pdf"}, "", "原因不明のエラー: ファイルを開けません。\n", 1},
        // A document whose profile failed was not read either: status 1.
        ExtractCase{"ProfileFailed", "", {"extract", "--profile", "3", "cut.pdf"}, "",
                    "Fatal error: ZIP routine error : buffer error\n", 1},
        ExtractCase{"NotReadByTheGeneralTextRow", "", {"extract", "--profile", "5", "cut.pdf"}, "",
                    "Error: PDFの解析に失敗しました。\n", 1, true},
        ExtractCase{"TimedOut", "", {"extract", "--profile", "5", "--timeout", "1", "hang.pdf"}, "",
                    "Error: PDFの解析に時間がかかりすぎるため中止しました。\n", 1, true}),
    [](const testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

// Usage errors: status 2 and the usage text on stderr, nothing on stdout.
TEST(CliUsageTest, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"unknown", "x"},
      {"extract"},
      {"extract", "a.pdf", "b.pdf"},
      {"extract", "--profile", "x", "doc.pdf"},
      {"extract", "--newline", "2", "doc.pdf"},
      {"extract", "--buffer", "-1", "doc.pdf"},
      {"extract", "--buffer", "4294967296", "doc.pdf"},
      {"extract", "--buffer"},
      {"extract", "--jobs", "2", "doc.pdf"},
      {"extract", "--raw=1", "doc.pdf"},
      {"names", "--date", "2008-02-30", "folder"},
      {"names", "--jobs", "0", "folder"},
      {"names", "--dry-run", "folder"},
      {"search", "word"},
  };
  test::TempDir folder;
  for (const std::vector<std::string>& arguments : rows) {
    std::string line;
    for (const std::string& argument : arguments) line += argument + " ";
    SCOPED_TRACE(line);
    const test_support::CliRun run = RunCli(arguments, folder.Path());
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: kestrune-cli extract"), std::string::npos);
  }
  const test_support::CliRun help = RunCli({"--help"}, folder.Path());
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("usage: kestrune-cli extract", 0), 0u);
}

// BUFFER=4294967295 asks for 4 GiB of text: with the address space held to
// 1 GiB that allocation fails for certain, and the document counts as not
// loaded.
TEST(CliExtractMemoryTest, TooLargeBufferIsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of shadow memory at start, so an
  // address space limit stops the program before main, and its allocator
  // aborts instead of returning null.
  GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
#endif
  if (!test_support::AddressSpaceLimitHolds()) GTEST_SKIP() << "no enforced memory limit here (Wine)";
  test::TempDir folder;
  folder.WriteFile("doc.pdf", TestDocument());
  folder.WriteFile("kestrune.ini", "[CONFIG]\r\nBUFFER=-1");
  const test_support::CliRun run = RunCli({"extract", "doc.pdf"}, folder.Path(), std::uint64_t{1} << 30);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Error: メモリが不足しています。\n");
  EXPECT_EQ(run.exit_status, 1);
}

}  // namespace
