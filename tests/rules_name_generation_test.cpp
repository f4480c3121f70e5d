#include "rules/name_generation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoding/cp932.h"

namespace {

using encoding::Sjis;

// Every generation here runs on 10 December 2008.
constexpr rules::GenerationDate kTenthOfDecember2008{10, 11, 108};

struct Rule {
  std::string keyword;         // CP932
  std::string name_template;   // CP932
};

// Builds the tables from the rows' rules and runs the whole generation.
std::string Generate(const std::string& text, const std::vector<Rule>& rule_list,
                     const std::string& current_name) {
  char keywords[rules::kMaxRules][rules::kRuleFieldBytes] = {};
  char templates[rules::kMaxRules][rules::kRuleFieldBytes] = {};
  for (std::size_t rule = 0; rule < rule_list.size(); ++rule) {
    std::strncpy(keywords[rule], rule_list[rule].keyword.c_str(), rules::kRuleFieldBytes - 1);
    std::strncpy(templates[rule], rule_list[rule].name_template.c_str(), rules::kRuleFieldBytes - 1);
  }
  return rules::GenerateName(text.c_str(), keywords, templates, static_cast<unsigned>(rule_list.size()),
                             kTenthOfDecember2008, current_name);
}

struct GenerationCase {
  const char* name;
  std::string text;             // CP932
  std::vector<Rule> rule_list;
  std::string current_name;     // CP932
  std::string expected;         // CP932
};

TEST(NameGeneration, TemplatesOnTheTenthOfDecember2008) {
  const std::string invoice = Sjis("請求書");
  const std::string report_pdf = Sjis("報告.pdf");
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

TEST(NameGeneration, TheNameHoldsAtMost259BytesOfWholeCharacters) {
  const std::string long_line = std::string(300, 'a') + "\n";
  EXPECT_EQ(Generate(long_line, {{"", "%L2"}}, "x.pdf"), std::string(259, 'a'));

  // Two rules of 200 bytes each: the second adds only what fits.
  const std::string two_lines = "A" + std::string(199, 'a') + "\nB" + std::string(199, 'b') + "\n";
  EXPECT_EQ(Generate(two_lines, {{"A", "%L2"}, {"B", "%L2"}, {"A", "more"}}, "x.pdf"),
            "A" + std::string(199, 'a') + "B" + std::string(58, 'b'));

  // Byte 259 would be the first half of あ: the name ends at 258 bytes, and
  // a later rule adds nothing to a full name.
  const std::string wide = std::string(258, 'a') + Sjis("あ") + "\nB\n";
  EXPECT_EQ(Generate(wide, {{"", "%L2"}, {"B", "b"}}, "x.pdf"), std::string(258, 'a'));
}

TEST(NameGeneration, ExpandTemplateAppendsToTheNameItIsGiven) {
  const char text[] = "first\nKEY tail\n";
  const std::size_t occurrence = 6;
  const std::size_t line_end = 14;
  std::string name = "kept_";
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
  local.tm_isdst = -1;
  const rules::GenerationDate date = rules::DateFromTime(std::mktime(&local));
  EXPECT_EQ(date.day_of_month, 10);
  EXPECT_EQ(date.month_from_zero, 11);
  EXPECT_EQ(date.years_since_1900, 108);
}

}  // namespace
