#include "rules/rule_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "encoding/cp932.h"
#include "rules/rule_table.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;
using Rules = std::vector<std::pair<std::string, std::string>>;

// One parse and the rules it gave.
struct RuleTables {
  std::vector<rules::Rule> table;
  bool beyond_limit = false;

  Rules Parse(std::string_view file_bytes) {
    table = rules::ParseRuleFile(file_bytes, &beyond_limit);
    Rules parsed;
    for (std::size_t rule = 0; rule < table.size(); ++rule) {
      // Every field must fit a 64-byte field with its terminator.
      for (const std::string* field : {&table[rule].keyword, &table[rule].name_template}) {
        EXPECT_LT(field->size(), static_cast<std::size_t>(rules::kRuleFieldBytes)) << rule;
        EXPECT_EQ(field->find('\0'), std::string::npos) << rule;
      }
      parsed.emplace_back(table[rule].keyword, table[rule].name_template);
    }
    return parsed;
  }

  // The rules fit the table of 64 rules of 63-byte fields.
  bool FitsTheTable() const {
    if (table.size() > static_cast<std::size_t>(rules::kMaxRules)) return false;
    for (const rules::Rule& rule : table) {
      if (rule.keyword.size() >= rules::kRuleFieldBytes || rule.name_template.size() >= rules::kRuleFieldBytes) {
        return false;
      }
    }
    return true;
  }
};

struct LineCase {
  const char* name;
  const char* line;            // UTF-8, without its line end
  Rules expected;              // UTF-8
};

Rules ToSjis(const Rules& utf8) {
  Rules converted;
  for (const auto& [keyword, name_template] : utf8) converted.emplace_back(Sjis(keyword), Sjis(name_template));
  return converted;
}

// Each line reads the same ended by LF, by CR LF, and as the file's last line
// with no line end at all (where the "*" sentinel closes the template).
TEST(RuleFileLines, EachLineGivesItsRulesWhateverItsLineEnd) {
  const std::vector<LineCase> cases = {
      {"keyword and template", "請求書,%Y%M%D_請求書", {{"請求書", "%Y%M%D_請求書"}}},
      {"text after a second comma is ignored", "請求書,%Y%M%D_請求書,memo", {{"請求書", "%Y%M%D_請求書"}}},
      {"a third comma starts a rule keyed from the line start", "A,B,C,D", {{"A", "B"}, {"A,B,C", "D"}}},
      {"two empty fields at the end", "請求書,%F,,", {{"請求書", "%F"}, {"請求書,%F,", ""}}},
      {"empty keyword", ",%Y%M%D_", {{"", "%Y%M%D_"}}},
      {"empty template", "請求書,", {{"請求書", ""}}},
      {"an asterisk ends a template", "K,AB*CD", {{"K", "AB"}}},
      {"an asterisk does not end a keyword", "A*B,T", {{"A*B", "T"}}},
      {"no comma", "見積書", {}},
      {"empty line", "", {}},
      {"ソ and 表 end in 0x5C and stay whole", "ソ表,表%L1", {{"ソ表", "表%L1"}}},
  };
  for (const LineCase& row : cases) {
    const std::string line = Sjis(row.line);
    for (const char* line_end : {"\n", "\r\n", ""}) {
      RuleTables tables;
      EXPECT_EQ(tables.Parse(line + line_end), ToSjis(row.expected))
          << row.name << " with line end \"" << (line_end[0] == '\r' ? "CR LF" : line_end[0] ? "LF" : "none")
          << "\"";
    }
  }
}

struct FileCase {
  const char* name;
  std::string file_bytes;
  Rules expected;
};

// Line i of a long line holds a letter that depends on its position, so that a
// wrong slice cannot compare equal. Positions count from 1.
std::string PositionedBytes(int first, int last) {
  std::string bytes;
  for (int position = first; position <= last; ++position) bytes.push_back(static_cast<char>('a' + position % 26));
  return bytes;
}

// A 300-byte line whose only comma is its byte `comma` (from 1).
std::string LineWithCommaAt(int comma) {
  std::string line = PositionedBytes(1, 300);
  line[comma - 1] = ',';
  return line;
}

TEST(RuleFileContents, FilesAsAWhole) {
  const std::vector<FileCase> cases = {
      {"empty file", "", {}},
      {"rules keep file order", "A,1\nB,2\n", {{"A", "1"}, {"B", "2"}}},
      {"CR LF file reads like the LF file", "A,1\r\nB,2\r\n\r\nC,3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
      {"a lone CR is an ordinary byte", "A,B\rC\n", {{"A", "B\rC"}}},
      {"only the CR right before LF goes", "A,B\r\r\n", {{"A", "B\r"}}},
      {"no byte-order mark handling", "\xEF\xBB\xBF" "A,1\n", {{"\xEF\xBB\xBF" "A", "1"}}},
      {"a zero byte ends its line's text", std::string("A\0B,T\nC,D\n", 10), {{"C", "D"}}},
      // First piece: bytes 1..254, no comma, nothing. Second piece: bytes
      // 255..300 and LF, keyword 255..279, template 281..300.
      {"300-byte line, comma at byte 280", LineWithCommaAt(280) + "\n",
       {{PositionedBytes(255, 279), PositionedBytes(281, 300)}}},
      {"300-byte line, comma at byte 280, CR LF", LineWithCommaAt(280) + "\r\n",
       {{PositionedBytes(255, 279), PositionedBytes(281, 300)}}},
      // First piece: keyword 1..99 cut to 63 bytes, template 101..254 closed
      // by the sentinel and cut to 63; the second piece has no comma.
      {"300-byte line, comma at byte 100", LineWithCommaAt(100) + "\nB,2\n",
       {{PositionedBytes(1, 63), PositionedBytes(101, 163)}, {"B", "2"}}},
      // 253 bytes and CR LF: the reader counts the LF that the CR LF became,
      // so the line is one piece and its template ends without the CR.
      {"CR LF right at the piece limit", std::string(250, 'k') + ",AB\r\nC,D\n",
       {{std::string(63, 'k'), "AB"}, {"C", "D"}}},
  };
  for (const FileCase& row : cases) {
    RuleTables tables;
    EXPECT_EQ(tables.Parse(row.file_bytes), row.expected) << row.name;
  }
}

TEST(RuleFileLimits, FieldsAreCutTo63BytesAndNeverSplitACharacter) {
  const std::string a = Sjis("あ");  // two bytes
  const std::vector<FileCase> cases = {
      {"64-byte keyword and 100-byte template", std::string(64, 'k') + "," + std::string(100, 't') + "\n",
       {{std::string(63, 'k'), std::string(63, 't')}}},
      {"exactly 63 bytes stay whole", std::string(63, 'k') + "," + std::string(63, 't') + "\n",
       {{std::string(63, 'k'), std::string(63, 't')}}},
      {"a double-byte character across the cut is left out", std::string(62, 'k') + a + "," + std::string(62, 't') + a + a + "\n",
       {{std::string(62, 'k'), std::string(62, 't')}}},
      {"a double-byte character ending at byte 63 stays", std::string(61, 'k') + a + "x,T\n",
       {{std::string(61, 'k') + a, "T"}}},
  };
  for (const FileCase& row : cases) {
    RuleTables tables;
    EXPECT_EQ(tables.Parse(row.file_bytes), row.expected) << row.name;
    EXPECT_TRUE(tables.FitsTheTable()) << row.name;
  }
}

TEST(RuleFileLimits, RulesAfterThe64thAreIgnored) {
  std::string file;
  for (int rule = 0; rule < 70; ++rule) file += "K" + std::to_string(rule) + ",T" + std::to_string(rule) + "\n";
  // The 64th rule completes in the middle of a line that holds two more.
  file += "X,1,Y,2,Z,3\n";

  RuleTables tables;
  const Rules parsed = tables.Parse(file);
  ASSERT_EQ(parsed.size(), 64u);
  EXPECT_EQ(parsed.front(), (std::pair<std::string, std::string>("K0", "T0")));
  EXPECT_EQ(parsed.back(), (std::pair<std::string, std::string>("K63", "T63")));
  EXPECT_TRUE(tables.FitsTheTable());
  EXPECT_TRUE(tables.beyond_limit);

  // 63 rules then a line of three: only its first rule fits.
  std::string nearly_full;
  for (int rule = 0; rule < 63; ++rule) nearly_full += "K,T\n";
  nearly_full += "A,1,B,2,C,3\n";
  RuleTables second;
  const Rules second_parsed = second.Parse(nearly_full);
  ASSERT_EQ(second_parsed.size(), 64u);
  EXPECT_EQ(second_parsed.back(), (std::pair<std::string, std::string>("A", "1")));
  EXPECT_TRUE(second.FitsTheTable());
  EXPECT_TRUE(second.beyond_limit);

  // Exactly 64 rules, then a line that begins no rule: nothing is lost.
  std::string full;
  for (int rule = 0; rule < 64; ++rule) full += "K,T\n";
  full += "no comma here\n";
  RuleTables third;
  EXPECT_EQ(third.Parse(full).size(), 64u);
  EXPECT_FALSE(third.beyond_limit);
}

TEST(RuleFileEncoding, FilesSavedAsUtf8AreReadAsTheirCp932Text) {
  const std::string utf8 = "請求書,%Y%M%D_請求書\n株式会社,%L2\n";
  // "ﾃｽ,ﾃｽﾃｽ" in half-width katakana, whose CP932 bytes also form valid
  // UTF-8 ("ý,ýý"): a CP932 file is never taken for UTF-8.
  const std::string cp932_also_utf8 = "\xC3\xBD,\xC3\xBD\xC3\xBD\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;  // the CP932 text that is parsed
  } cases[] = {
      {"UTF-8 with the byte-order mark", "\xEF\xBB\xBF" + utf8, Sjis(utf8)},
      {"UTF-8 without the mark", utf8, Sjis(utf8)},
      {"UTF-8 with the mark, ASCII only", "\xEF\xBB\xBF" "A,1\n", "A,1\n"},
      {"CP932 stays as it is", Sjis(utf8), Sjis(utf8)},
      {"CP932 bytes that also form valid UTF-8 stay CP932", cp932_also_utf8, cp932_also_utf8},
      {"ASCII stays as it is", "A,1\r\n", "A,1\r\n"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(rules::RuleFileTextAsCp932(row.bytes), row.expected) << row.name;
  }
}

// A table read again holds the new file's rules alone, and forgets that the
// earlier file had too many.
TEST(RuleFileTables, ATableReadAgainHoldsOnlyTheNewRules) {
  test::TempDir folder;
  std::string too_many;
  for (int rule = 0; rule < 70; ++rule) too_many += "K,T\n";
  folder.WriteFile("many.csv", too_many);
  folder.WriteFile("one.csv", "A,1\n");

  rules::RuleTable table;
  ASSERT_TRUE(rules::ReadRuleTable(folder.Join("many.csv"), table));
  EXPECT_EQ(table.rules.size(), 64u);
  EXPECT_TRUE(table.beyond_limit);
  ASSERT_TRUE(rules::ReadRuleTable(folder.Join("one.csv"), table));
  EXPECT_EQ(table.rules, (std::vector<rules::Rule>{{"A", "1"}}));
  EXPECT_FALSE(table.beyond_limit);
  // A file that cannot be opened leaves the table as it was.
  EXPECT_FALSE(rules::ReadRuleTable(folder.Join("missing.csv"), table));
  EXPECT_EQ(table.rules.size(), 1u);
}

}  // namespace
