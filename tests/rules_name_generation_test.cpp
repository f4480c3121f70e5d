/*
 * Runs the generation of file names from rules and compares the results byte for byte, mostly
 * through tables of rows. Generate cuts each row's fields with Field, builds the rule table and
 * calls rules::GenerateName, so those rows cover keyword search, template expansion, joining,
 * sanitizing and the length limit together. Separate tests call ExpandTemplate, SanitizeFileName,
 * AppendPdfExtensionIfMissing and DateFromTime directly. The generation date is a constant, which
 * keeps the expected names independent of the day the tests run.
 */
#include "rules/name_generation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "encoding/cp932.h"

namespace rules {
// Readable dates in the messages of failed checks.
void PrintTo(const CalendarDate& date, std::ostream* out) {
  *out << date.year << '-' << date.month << '-' << date.day;
}
}  // namespace rules

namespace {

using encoding::Sjis;

// Every generation here runs on 10 December 2008.
constexpr rules::GenerationDate kTenthOfDecember2008{10, 11, 108};

struct Rule {
  std::string keyword;         // CP932
  std::string name_template;   // CP932
};

// A field as the rule file gives it: up to its first zero byte, at most
// kRuleFieldBytes - 1 bytes.
std::string Field(const std::string& bytes) {
  // c_str ends at the first zero byte, and strnlen stops at the limit. The cut counts bytes, so a
  // field longer than the limit could lose half of a double-byte character.
  return std::string(bytes.c_str(), strnlen(bytes.c_str(), rules::kRuleFieldBytes - 1));
}

// Builds the rules from the rows' rules and runs the whole generation.
std::string Generate(const std::string& text, const std::vector<Rule>& rule_list,
                     const std::string& current_name) {
  std::vector<rules::Rule> table;
  // Row order becomes rule order, which decides the order of the pieces: rule B before rule A
  // gives 20220304_20210102 although A comes first in the text.
  for (const Rule& rule : rule_list) table.push_back({Field(rule.keyword), Field(rule.name_template)});
  return rules::GenerateName(text, table, kTenthOfDecember2008, current_name);
}

struct GenerationCase {
  const char* name;
  std::string text;             // CP932
  std::vector<Rule> rule_list;
  std::string current_name;     // CP932
  std::string expected;         // CP932
};

// From the date {10, 11, 108}, %Y is the last two digits of 108, %M is 11 + 1 = 12 and %D is 10.
// For the keyword 御中 on the line 株式会社ABC 御中, %L1 is what follows the keyword (nothing here), %L2
// runs from the keyword to the line end, and %L3 is the line from its start.
TEST(NameGeneration, TemplatesOnTheTenthOfDecember2008) {
  const std::string invoice = Sjis("請求書");
  const std::string report_pdf = Sjis("報告.pdf");
  // 49 + 3 + 48 = 100 bytes, so the cut to 64 keeps the 49 a's, KEY and 12 b's.
  const std::string line_of_100 = std::string(49, 'a') + "KEY" + std::string(48, 'b');
  const std::vector<GenerationCase> cases = {
      {"date codes", "KEY\n", {{"KEY", "%Y%M%D"}}, "x.pdf", "081210"},
      // The caller writes only names longer than 4 bytes: this one stays out.
      {"day alone is 2 bytes", "KEY\n", {{"KEY", "%D"}}, "x.pdf", "10"},
      {"day and month is 5 bytes", "KEY\n", {{"KEY", "%D.%M"}}, "x.pdf", "10.12"},
      {"lower-case codes", "KEY\n", {{"KEY", "%y%m%d_%f"}}, report_pdf, Sjis("081210_報告")},
      {"%F drops the last four bytes", "KEY\n", {{"KEY", "%F"}}, report_pdf, Sjis("報告")},
      {"%F of a name under four bytes is nothing", "KEY\n", {{"KEY", "X%FY"}}, "abc", "XY"},
      {"two rules joined in rule order", Sjis("株式会社ABC\n請求書\n"),
       {{Sjis("株式会社"), "%L2_"}, {invoice, Sjis("請求書%Y%M%D")}}, "x.pdf", Sjis("株式会社ABC_請求書081210")},
      {"keyword that ends its line", Sjis("請求書\n"), {{invoice, "(%L1)(%L2)"}}, "x.pdf", Sjis("()(請求書)")},
      {"L1, L2 and L3 on a line in the middle", Sjis("見出し\n株式会社ABC 御中\n本文\n"),
       {{Sjis("御中"), "(%L1)(%L2)(%L3)"}}, "x.pdf", Sjis("()(御中)(株式会社ABC 御中)")},
      {"L1 is the rest of the line after the keyword", Sjis("番号12345 abc\n"),
       {{Sjis("番号"), "%L1"}}, "x.pdf", "12345 abc"},
      {"L3 on the first line of the text is cut to 64 bytes", line_of_100 + "\nz\n", {{"KEY", "%L3"}}, "x.pdf",
       line_of_100.substr(0, 64)},
      // The cut at 64 may split a double-byte character; its first byte stays.
      {"L3 cut inside a double-byte character", std::string(63, 'a') + Sjis("あ") + "KEY\n", {{"KEY", "%l3"}},
       "x.pdf", std::string(63, 'a') + "\x82"},
      {"the digit after L chooses one piece", "KEY12\n", {{"KEY", "%L1-2"}}, "x.pdf", "12-2"},
      {"%LX, %Q, %%D and a trailing %", "KEY\n", {{"KEY", "%LX %Q %%D %"}}, "x.pdf", "LX Q 10 "},
      {"%L at the end of the template", "KEY\n", {{"KEY", "A%L"}}, "x.pdf", "AL"},
      {"control bytes, 0x7F and 0xFD..0xFF in a template add nothing", "KEY\n",
       {{"KEY", "A\tB\x7F" "C\x01\xFD\xFE\xFF" "D"}}, "x.pdf", "ABCD"},
      {"0x80, half-width katakana and double-byte bytes are copied", "KEY\n",
       {{"KEY", "\x80\xB1" + Sjis("表")}}, "x.pdf", "\x80\xB1" + Sjis("表")},
      {"control bytes of the text are kept", "KEY\tA\r\n", {{"KEY", "%L1"}}, "x.pdf", "\tA\r"},
      {"only the first occurrence counts", "KEY1\nKEY2\n", {{"KEY", "%L1 x"}}, "x.pdf", "1 x"},
      {"an empty keyword matches the first line", Sjis("最初の行\n次\n"), {{"", "%L2"}}, "x.pdf", Sjis("最初の行")},
      {"a keyword on the last line with no line feed does not apply", "A\nKEY tail",
       {{"KEY", "%L1"}, {"A", "%L2xxxx"}}, "x.pdf", "Axxxx"},
      {"a keyword that is absent does not apply", "A\n", {{"KEY", "never"}}, "x.pdf", ""},
      {"the text ends at its first zero byte", std::string("A\0KEY\n", 6), {{"KEY", "found"}}, "x.pdf", ""},
      {"the name is sanitized: date, colon, question mark", "KEY 2008/12/10 A:B ?\n", {{"KEY", "%L1"}}, "x.pdf",
       " 2008 12 10 A B ?"},
      {"ソ stays whole, a lone backslash becomes a space", Sjis("KEYソ\\x\n"), {{"KEY", "%L1"}}, "x.pdf",
       Sjis("ソ") + " x"},
      {"template literals are sanitized too", "KEY\n", {{"KEY", "a/b|c"}}, "x.pdf", "a b c"},
  };
  for (const GenerationCase& row : cases) {
    EXPECT_EQ(Generate(row.text, row.rule_list, row.current_name), row.expected) << row.name;
  }
}

// The date for the %T codes is looked for in up to four places, and the first hit wins: from the
// keyword to its line end, the first 64 bytes of the whole line, the whole text, and last the
// generation date. In 2001/01/01 請求書 2023/04/05 the first place already holds 2023/04/05, so the
// earlier date on the line is passed over.
TEST(NameGeneration, DocumentDateCodes) {
  const std::string invoice = Sjis("請求書");
  // Sixty a's and a space push the date to bytes 62 to 71 of its line. The first 64 bytes hold
  // only 202 of it, so the line gives no date and the search of the whole text finds 2001/01/01
  // first.
  const std::string sixty_bytes(60, 'a');
  const std::vector<GenerationCase> cases = {
      {"the four codes from the matched line", Sjis("見出し 2001/01/01\n請求書 発行日 2023年4月5日\n"),
       {{invoice, "%TY-%TG-%TM-%TD"}}, "x.pdf", "23-2023-04-05"},
      {"the matched line before the rest of its line", Sjis("2001/01/01 請求書 2023/04/05\n"),
       {{invoice, "%TG%TM%TD"}}, "x.pdf", "20230405"},
      {"the whole line when the matched line has none", Sjis("発行日 2023/04/05 請求書\n2001/01/01\n"),
       {{invoice, "%TG%TM%TD"}}, "x.pdf", "20230405"},
      {"the whole line as %L3 holds it: its first 64 bytes", "2001/01/01\n" + sixty_bytes + " 2023/04/05 KEY\n",
       {{"KEY", "%TG%TM%TD"}}, "x.pdf", "20010101"},
      {"the whole text when the line has none", Sjis("請求書\n株式会社ABC\n令和5年4月5日\n2001/01/01\n"),
       {{invoice, "%TG%TM%TD"}}, "x.pdf", "20230405"},
      {"a date after the last line feed is in the text", "KEY\nH20.12.9", {{"KEY", "%TG%TM%TD"}}, "x.pdf",
       "20081209"},
      {"the generation date when the text has none", "KEY 2008/13/45\n", {{"KEY", "%TY%TM%TD_%TG"}}, "x.pdf",
       "081210_2008"},
      {"each rule its own date", "A 2021/1/2\nB 2022/3/4\n", {{"B", "%TG%TM%TD_"}, {"A", "%TG%TM%TD"}}, "x.pdf",
       "20220304_20210102"},
      {"one date for every code of a rule", "KEY 2021/1/2 2022/3/4\n", {{"KEY", "%TD%TD%L1"}}, "x.pdf",
       "0202 2021 1 2 2022 3 4"},
      {"lower and mixed case", "KEY 1998/7/6\n", {{"KEY", "%ty%tG%Tm%tD"}}, "x.pdf", "9819980706"},
      {"%T before other bytes keeps the T", "KEY 2021/1/2\n", {{"KEY", "%TX %T%D %Tq %TL1 %T"}}, "x.pdf",
       "TX T10 Tq TL1 T"},
      {"document and generation dates side by side", "KEY 2021/1/2\n", {{"KEY", "%Y%M%D-%TY%TM%TD"}}, "x.pdf",
       "081210-210102"},
  };
  for (const GenerationCase& row : cases) {
    EXPECT_EQ(Generate(row.text, row.rule_list, row.current_name), row.expected) << row.name;
  }
}

// One text is run against six rules. The keyword "absent" does not occur in it, so five entries
// come back and their rule numbers skip 1. A second run with the same explanation object covers
// the last source, the generation date.
TEST(NameGeneration, ExplanationTellsTheAppliedRulesAndWhereTheirDatesWereFound) {
  const std::vector<rules::Rule> table = {
      {"A", "%TD"}, {"absent", "x"}, {"B", "%TD"}, {"C", "%TD"}, {"D", "%L1"}, {"E", "%TD"}};
  const char text[] = "A 2021/1/2\n2022/3/4 B\nC\nD\nE\n2023/5/6\n";
  rules::NameExplanation explanation;
  explanation.applied_rules.resize(3);  // replaced, not appended to
  const std::string name = rules::GenerateName(text, table, kTenthOfDecember2008, "x.pdf", &explanation);
  // The name is the one generated without an explanation.
  EXPECT_EQ(name, rules::GenerateName(text, table, kTenthOfDecember2008, "x.pdf"));
  // The rule number counts from 0 in the table, while both line numbers count from 1 in the text,
  // which leaves a date_line of 0 to mean no line.
  struct Expected {
    unsigned rule;
    std::size_t line;
    std::optional<rules::DateSource> source;
    rules::CalendarDate date;
    std::size_t date_line;
  };
  const std::vector<Expected> expected = {
      {0, 1, rules::DateSource::kMatchedLine, {2021, 1, 2}, 1},
      {2, 2, rules::DateSource::kWholeLine, {2022, 3, 4}, 2},
      {3, 3, rules::DateSource::kText, {2021, 1, 2}, 1},
      {4, 4, std::nullopt, {}, 0},
      {5, 5, rules::DateSource::kText, {2021, 1, 2}, 1},
  };
  ASSERT_EQ(explanation.applied_rules.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const rules::AppliedRule& applied = explanation.applied_rules[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(applied.rule, expected[i].rule);
    EXPECT_EQ(applied.line, expected[i].line);
    // After this check a full applied.date implies a full expected source, so both can be
    // dereferenced below.
    ASSERT_EQ(applied.date.has_value(), expected[i].source.has_value());
    EXPECT_EQ(applied.date_line, expected[i].date_line);
    if (!applied.date) continue;
    EXPECT_EQ(applied.date->source, *expected[i].source);
    EXPECT_EQ(applied.date->date, expected[i].date);
  }

  const char no_date[] = "A\n";
  // The explanation still holds the five entries from above, and this run of one rule must leave
  // one. The text has no date, so the generation date is used.
  rules::GenerateName(no_date, std::span(table).first(1), kTenthOfDecember2008, "x.pdf", &explanation);
  ASSERT_EQ(explanation.applied_rules.size(), 1u);
  ASSERT_TRUE(explanation.applied_rules[0].date.has_value());
  EXPECT_EQ(explanation.applied_rules[0].date->source, rules::DateSource::kGenerationDate);
  EXPECT_EQ(explanation.applied_rules[0].date->date, (rules::CalendarDate{2008, 12, 10}));
  EXPECT_EQ(explanation.applied_rules[0].date_line, 0u);
}

TEST(NameGeneration, TheNameHoldsAtMost259BytesOfWholeCharacters) {
  const std::string long_line = std::string(300, 'a') + "\n";
  EXPECT_EQ(Generate(long_line, {{"", "%L2"}}, "x.pdf"), std::string(259, 'a'));

  // Two rules of 200 bytes each: the second adds only what fits.
  const std::string two_lines = "A" + std::string(199, 'a') + "\nB" + std::string(199, 'b') + "\n";
  // The first rule's 200 bytes leave 259 - 200 = 59: the B and 58 b's. The third rule finds a full
  // name and adds nothing.
  EXPECT_EQ(Generate(two_lines, {{"A", "%L2"}, {"B", "%L2"}, {"A", "more"}}, "x.pdf"),
            "A" + std::string(199, 'a') + "B" + std::string(58, 'b'));

  // Byte 259 would be the first half of あ: the name ends at 258 bytes, and
  // a later rule adds nothing to a full name.
  const std::string wide = std::string(258, 'a') + Sjis("あ") + "\nB\n";
  EXPECT_EQ(Generate(wide, {{"", "%L2"}, {"B", "b"}}, "x.pdf"), std::string(258, 'a'));
}

TEST(NameGeneration, ExpandTemplateAppendsToTheNameItIsGiven) {
  const char text[] = "first\nKEY tail\n";
  // The word "first" and its line feed take 6 bytes, so KEY starts at 6; "KEY tail" is 8 bytes
  // long, which puts its line feed at 14.
  const std::size_t occurrence = 6;
  const std::size_t line_end = 14;
  std::string name = "kept_";
  // The caller has located the keyword already and passes its position, the line end and the whole
  // line for %L3. The bar survives in the result: sanitizing is GenerateName's work, not this
  // function's.
  rules::ExpandTemplate("%L1|%L3", "KEY", text, occurrence, line_end,
                        std::string_view(text + occurrence, line_end - occurrence), "doc.pdf",
                        kTenthOfDecember2008, name);
  EXPECT_EQ(name, "kept_ tail|KEY tail");
}

struct SanitizeCase {
  const char* name;
  std::string input;
  std::string expected;
};

// Each replaced byte becomes one space, so the length does not change. The first byte of a
// double-byte character shields the byte after it, whatever that is: in 81 3A 78 3A the first
// colon stays and the second becomes a space.
TEST(SanitizeFileName, ReplacesTheNineCharactersAndKeepsDoubleByteCharactersWhole) {
  const std::vector<SanitizeCase> cases = {
      {"the nine characters", "\\/:;*\"<>|", "         "},
      {"question mark and other ASCII stay", "a?b.c-d_e (1)", "a?b.c-d_e (1)"},
      {"a date", "2008/12/10", "2008 12 10"},
      {"ソ (0x83 0x5C) stays whole", Sjis("ソ"), "\x83\x5C"},
      {"ポ (0x83 0x7C) stays whole, the bar after it goes", Sjis("ポ|"), Sjis("ポ") + " "},
      {"a lone backslash", "a\\b", "a b"},
      {"the byte after a first byte is never replaced", "\x81:x:", "\x81:x "},
      {"half-width katakana is a character of its own", "\xB1\\", "\xB1 "},
      {"a first byte at the very end stays", "a\x83", "a\x83"},
      {"empty", "", ""},
  };
  for (const SanitizeCase& row : cases) {
    std::string name = row.input;
    rules::SanitizeFileName(name);
    EXPECT_EQ(name, row.expected) << row.name;
  }
}

struct ExtensionCase {
  const char* name;
  std::string new_name;
  std::string expected;
  bool appended;
};

TEST(PdfExtension, AppendedOnlyWhenNoCaseOfDotPdfIsAnywhereInTheName) {
  const std::vector<ExtensionCase> cases = {
      {"no extension", Sjis("報告"), Sjis("報告.pdf"), true},
      {"upper case", Sjis("報告.PDF"), Sjis("報告.PDF"), false},
      {"mixed case", "a.pDf", "a.pDf", false},
      {"not at the end", "report.pdf.old", "report.pdf.old", false},
      {"empty", "", ".pdf", true},
      {"no dot", "xpdf", "xpdf.pdf", true},
      {"cut short", "x.pd", "x.pd.pdf", true},
      {"full-width letters are not ASCII", Sjis("x．ＰＤＦ"), Sjis("x．ＰＤＦ") + ".pdf", true},
  };
  for (const ExtensionCase& row : cases) {
    std::string new_name = row.new_name;
    EXPECT_EQ(rules::AppendPdfExtensionIfMissing(new_name), row.appended) << row.name;
    EXPECT_EQ(new_name, row.expected) << row.name;
  }
}

TEST(GenerationDate, TakenFromLocalTime) {
  std::tm local{};
  local.tm_year = 108;
  local.tm_mon = 11;
  local.tm_mday = 10;
  local.tm_hour = 12;
  // -1 lets mktime work out whether daylight saving applies; noon keeps the day the same even if
  // the clock shifts by an hour.
  local.tm_isdst = -1;
  // mktime reads the fields as local time and DateFromTime must turn them back in the same zone,
  // so the expected day does not depend on the machine's zone.
  const rules::GenerationDate date = rules::DateFromTime(std::mktime(&local));
  EXPECT_EQ(date.day_of_month, 10);
  EXPECT_EQ(date.month_from_zero, 11);
  EXPECT_EQ(date.years_since_1900, 108);
}

}  // namespace
