// kestrune-cli over folders whose entries could be taken for one another,
// and over rule files as a Linux user saves them: every document is read and
// renamed as itself, a new name that another entry already shows is taken,
// a name too long for the file system is cut, a UTF-8 rule file is read and
// rules past the 64th are named.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;
using test_support::TextLayerDocument;
using Files = std::map<std::string, std::string>;  // path under docs/ -> bytes

struct FolderCase {
  const char* name;
  std::string rules;  // the bytes of ./kestrune.csv
  Files before;
  std::string expected_err;
  int expected_status;
  Files after;
};

std::string LongKanji(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "請";
  return text;
}

Files ReadDocs(const test::TempDir& program) {
  Files files;
  const std::filesystem::path docs = test_support::FsPath(program.Join("docs"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(docs)) {
    if (entry.is_regular_file()) {
      files[test_support::Utf8GenericPath(std::filesystem::relative(entry.path(), docs))] =
          test::ReadFileBytes(test_support::Utf8Path(entry.path()));
    }
  }
  return files;
}

TEST(CliFolderNamesTest, RenameReachesEveryEntryAsItselfAndNeverMakesTwoOfOneName) {
  const std::string invoice = TextLayerDocument({Sjis("請求書")});
  const std::string memo = TextLayerDocument({"memo"});
  [[maybe_unused]] const std::string long_text = TextLayerDocument({Sjis("長" + LongKanji(99))});
  std::string many_rules = "\xEF\xBB\xBF";  // UTF-8 with its mark, as a Linux editor saves it
  for (int rule = 0; rule < 64; ++rule) many_rules += "未使用" + std::to_string(rule) + ",x\n";
  many_rules += "請求書,報告書\n";
  const std::vector<FolderCase> cases = {
#ifndef _WIN32
      // 081210_請求書.pdf in raw Shift_JIS bytes, shown as the name that
      // generation proposes for a.pdf.
      {"a name shown by a raw Shift_JIS entry is taken",
       Sjis("請求書,081210_請求書\r\n"),
       {{"a.pdf", invoice}, {"081210_\x90\xBF\x8B\x81\x8F\x91.pdf", memo}},
       "確認: 1 件の新しい名前が重複しているか、既に使われています。\n"
       "a.pdf: 確認: 081210_請求書.pdf (名前が既に使われています)\n"
       "a.pdf: リネームに失敗しました: 旧 docs/a.pdf → 新 docs/081210_請求書.pdf (名前が既に使われています)\n",
       1,
       {{"a.pdf", invoice}, {"081210_\x90\xBF\x8B\x81\x8F\x91.pdf", memo}}},
      {"a backslash in a real name is part of the name",
       Sjis("請求書,報告書\r\n"),
       {{"a\\b.pdf", invoice}, {"a/b.pdf", memo}},
       "", 0,
       {{"報告書.pdf", invoice}, {"a/b.pdf", memo}}},
      // Not under Wine: it keeps Windows names on the host's file system,
      // whose 255 bytes of UTF-8 cut a name of 100 kanji without a word.
      {"a name too long for the file system is cut before its extension",
       Sjis("長,%L2\r\n"),
       {{"x.pdf", long_text}},
       "", 0,
       {{"長" + LongKanji(82) + ".pdf", long_text}}},  // 83 kanji of 3 bytes and ".pdf": 253 bytes
#endif
      {"a UTF-8 rule file of more than 64 rules is read and says so",
       many_rules,
       {{"x.pdf", invoice}},
       "確認: リネーム条件が64件を超えています。65件目以降は使われません。\n", 0,
       {{"x.pdf", invoice}}},
      {"a UTF-8 rule file without its mark is read",
       "請求書,報告書\n",
       {{"x.pdf", invoice}},
       "", 0,
       {{"報告書.pdf", invoice}}},
  };
  for (const FolderCase& row : cases) {
    test::TempDir program;
    program.WriteFile("kestrune.csv", row.rules);
    program.MakeFolder("docs");
    for (const auto& [path, bytes] : row.before) {
      const size_t slash = path.find('/');
      if (slash != std::string::npos) program.MakeFolder("docs/" + path.substr(0, slash));
      program.WriteFile("docs/" + path, bytes);
    }
    const test_support::CliRun run = test_support::RunCli({"rename", "docs"}, program.Path());
    EXPECT_EQ(run.err, test_support::kNoDeviceRowNotice + row.expected_err) << row.name;
    EXPECT_EQ(run.exit_status, row.expected_status) << row.name;
    EXPECT_EQ(ReadDocs(program), row.after) << row.name;
  }
}

}  // namespace
