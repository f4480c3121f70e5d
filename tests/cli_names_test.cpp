// kestrune-cli names on a real folder: list order, the 4-byte threshold,
// --raw, names escaped for their encoding, messages named by their document,
// --jobs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/text_layer.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;
using test_support::RunCli;
using test_support::TextLayerDocument;

const std::string kRules = Sjis("株式会社,%L2_\r\n請求書,請求書%Y%M%D\r\nXY,%D\r\n");

// The folder "docs" of the program folder, and the rule file beside it.
void MakeFolder(const test::TempDir& program) {
  program.MakeFolder("docs");
  program.WriteFile("kestrune.csv", kRules);
  program.WriteFile("docs/a.pdf", TextLayerDocument({Sjis("株式会社ABC"), Sjis("請求書")}));
  program.WriteFile("docs/b.PDF", TextLayerDocument({"memo"}));
  program.WriteFile("docs/c.pdf", TextLayerDocument({Sjis("請求書")}));
  program.MakeFolder("docs/e.pdf");                       // cannot be loaded: its name stays
  program.WriteFile("docs/notes.txt", TextLayerDocument({Sjis("請求書")}));  // not listed
  program.WriteFile("docs/short.pdf", TextLayerDocument({"XY"}));          // "10": 2 bytes, not taken
#ifndef _WIN32
  // Windows names hold no control characters, and no bytes that are not
  // text: 表 in Shift_JIS, whose second byte is a backslash, cannot be read.
  program.WriteFile("docs/tab\tname.pdf", TextLayerDocument({"none"}));
  program.MakeFolder("docs/\x95\x5C.pdf");
#endif
  program.WriteFile("docs/報告.pdf", TextLayerDocument({Sjis("請求書")}));
}

TEST(CliNamesTest, ListsCurrentAndNewNamesInListOrder) {
  test::TempDir program;
  MakeFolder(program);
  const test_support::CliRun run = RunCli({"names", "--date", "2008-12-10", "docs"}, program.Path());
#ifdef _WIN32
  const std::string linux_lines, linux_err;
#else
  const std::string linux_lines = "tab\\x09name.pdf\ttab\\x09name.pdf\n"
                                  "\\x95\\\\.pdf\t\\x95\\\\.pdf\n";
  const std::string linux_err = "\\x95\\\\.pdf: 原因不明のエラー: ファイルを開けません。\n";
#endif
  EXPECT_EQ(run.out,
            "a.pdf\t株式会社ABC_請求書081210\n"
            "b.PDF\tb.PDF\n"
            "c.pdf\t請求書081210\n"
            "e.pdf\te.pdf\n"
            "short.pdf\tshort.pdf\n" +
                linux_lines +
                "報告.pdf\t請求書081210\n");
  EXPECT_EQ(run.err, test_support::kNoDeviceRowNotice + "e.pdf: 原因不明のエラー: ファイルを開けません。\n" + linux_err);
  EXPECT_EQ(run.exit_status, 1);
}

TEST(CliNamesTest, RawWritesShiftJisNames) {
  test::TempDir program;
  MakeFolder(program);
  const test_support::CliRun run = RunCli({"names", "--raw", "--date=2008-12-10", "docs"}, program.Path());
  const std::string last_line = Sjis("報告.pdf\t請求書081210\n");
  ASSERT_GE(run.out.size(), last_line.size());
  EXPECT_EQ(run.out.substr(run.out.size() - last_line.size()), last_line);
  EXPECT_NE(run.out.find(Sjis("a.pdf\t株式会社ABC_請求書081210\n")), std::string::npos);
#ifndef _WIN32
  // The backslash of 表 stays as it is, in the line and before the message.
  EXPECT_NE(run.out.find(Sjis("\ttab\\x09name.pdf\n表.pdf\t表.pdf\n")), std::string::npos);
  EXPECT_NE(run.err.find("\n" + Sjis("表.pdf") + ": 原因不明のエラー: ファイルを開けません。\n"), std::string::npos);
#endif
  EXPECT_EQ(run.exit_status, 1);
}

TEST(CliNamesTest, RulesOptionAndSettingsApply) {
  test::TempDir program;
  MakeFolder(program);
  program.WriteFile("other.csv", Sjis("memo,%L2-%Y\r\n"));
  // Line breaks off: the text is one line without a line feed, so no rule applies.
  program.WriteFile("kestrune.ini", "[CONFIG]\r\nADD_NEWLINE=0");
  const test_support::CliRun off = RunCli({"names", "--rules", "other.csv", "--date", "2008-12-10", "docs"}, program.Path());
  EXPECT_NE(off.out.find("b.PDF\tb.PDF\n"), std::string::npos);
  const test_support::CliRun on =
      RunCli({"names", "--rules", "other.csv", "--newline", "1", "--date", "2008-12-10", "docs"}, program.Path());
  EXPECT_NE(on.out.find("b.PDF\tmemo-08\n"), std::string::npos);
}

// --explain adds indented lines after each name line; without them the
// output is that of a run without the option.
TEST(CliNamesTest, ExplainTellsTheRulesLinesAndDates) {
  test::TempDir program;
  program.MakeFolder("docs");
  program.WriteFile("kestrune.csv", Sjis("請求書,請求書_%TG%TM%TD\r\n株式会社,%L2_\r\nXY,%TD\r\n"));
  program.WriteFile("docs/a.pdf", TextLayerDocument({Sjis("株式会社ABC"), Sjis("請求書 発行日 2023年4月5日")}));
  program.WriteFile("docs/b.pdf", TextLayerDocument({Sjis("請求書"), Sjis("令和5年6月7日")}));
  program.WriteFile("docs/c.pdf", TextLayerDocument({Sjis("請求書")}));
  program.WriteFile("docs/d.pdf", TextLayerDocument({"memo"}));
  program.MakeFolder("docs/e.pdf");
  program.WriteFile("docs/f.pdf", TextLayerDocument({"XY 2023/1/2"}));
  const test_support::CliRun run = RunCli({"names", "--explain", "--date", "2008-12-10", "docs"}, program.Path());
  const std::string name_lines =
      "a.pdf\t請求書_20230405株式会社ABC_\n"
      "b.pdf\t請求書_20230607\n"
      "c.pdf\t請求書_20081210\n"
      "d.pdf\td.pdf\n"
      "e.pdf\te.pdf\n"
      "f.pdf\tf.pdf\n";
  EXPECT_EQ(run.out,
            "a.pdf\t請求書_20230405株式会社ABC_\n"
            "  rule 1 (請求書) line 2\n"
            "  date 2023-04-05 from line 2\n"
            "  rule 2 (株式会社) line 1\n"
            "b.pdf\t請求書_20230607\n"
            "  rule 1 (請求書) line 1\n"
            "  date 2023-06-07 from the text, line 2\n"
            "c.pdf\t請求書_20081210\n"
            "  rule 1 (請求書) line 1\n"
            "  date 2008-12-10 from the generation date\n"
            "d.pdf\td.pdf\n"
            "  no rule applied\n"
            "e.pdf\te.pdf\n"
            "  not read\n"
            "f.pdf\tf.pdf\n"
            "  rule 3 (XY) line 1\n"
            "  date 2023-01-02 from line 1\n"
            "  name \"02\" too short: not taken\n");
  EXPECT_EQ(run.err, test_support::kNoDeviceRowNotice + "e.pdf: 原因不明のエラー: ファイルを開けません。\n");
  EXPECT_EQ(run.exit_status, 1);  // e.pdf could not be read
  const test_support::CliRun plain = RunCli({"names", "--date", "2008-12-10", "docs"}, program.Path());
  EXPECT_EQ(plain.out, name_lines);
  EXPECT_EQ(RunCli({"rename", "--explain", "docs"}, program.Path()).exit_status, 2);
}

// Many documents, some that cannot be loaded, some with messages of the
// engine: the output of several threads is that of one, byte for byte.
TEST(CliJobsTest, OutputIsTheSameWithOneOrSeveralJobs) {
  test::TempDir program;
  program.MakeFolder("docs");
  program.WriteFile("kestrune.csv", kRules);
  for (int i = 0; i < 40; ++i) {
    const std::string name = "docs/" + std::to_string(i) + ".pdf";
    if (i % 7 == 3) {
      program.MakeFolder(name);
    } else {
      program.WriteFile(name, TextLayerDocument({Sjis(i % 2 ? "株式会社K" : "請求書"), "n" + std::to_string(i)}));
    }
  }
  const std::vector<std::vector<std::string>> commands = {
      {"names", "--date", "2008-12-10"},
      {"names", "--profile", "2"},  // the compressed-stream profile finds no text here
      {"search", "請求書"},
#ifndef _WIN32
      // A Windows command line carries text only, never Shift_JIS bytes.
      {"search", "--raw", Sjis("株式会社")},
#endif
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    std::vector<std::string> one = command, four = command;
    one.insert(one.end(), {"--jobs", "1", "docs"});
    four.insert(four.end(), {"--jobs", "4", "docs"});
    const test_support::CliRun serial = RunCli(one, program.Path());
    const test_support::CliRun parallel = RunCli(four, program.Path());
    EXPECT_FALSE(serial.out.empty());
    EXPECT_EQ(parallel.out, serial.out);
    EXPECT_EQ(parallel.err, serial.err);
    EXPECT_EQ(parallel.exit_status, serial.exit_status);
  }
}

}  // namespace
