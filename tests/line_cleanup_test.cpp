// The cleaning of text lines in the general text and recognition rows: white
// space between wide characters dropped, lines of noise told apart.
#include <gtest/gtest.h>

#include <string>

#include "extract/line_cleanup.h"

namespace {

struct JoinCase {
  const char* name;
  const char* line;
  const char* joined;
};

// gtest calls this overload to describe the parameter of a failing test, so the report gives the
// row's name instead of the raw bytes of its three pointers.
void PrintTo(const JoinCase& row, std::ostream* out) { *out << row.name; }

class JoinWideCharactersTest : public testing::TestWithParam<JoinCase> {};

// A digit counts as wide only towards a wide neighbour. In "No. 12 34 号" the space before 号 goes,
// while the one between the two ASCII digits stays, giving "No. 12 34号".
TEST_P(JoinWideCharactersTest, DropsSpaceBetweenWideCharactersAndBesideDigits) {
  EXPECT_EQ(extract::JoinWideCharacters(GetParam().line), GetParam().joined);
}

// The last argument makes each row's name part of the test's name, so names must be unique and
// hold only letters, digits and underscores. In CutSequenceIsNotJoined the line starts with two
// bytes of a three-byte UTF-8 character, which must not pass for a wide one.
INSTANTIATE_TEST_SUITE_P(
    Rows, JoinWideCharactersTest,
    testing::Values(JoinCase{"KanjiSpacedOut", "株 式 会 社", "株式会社"},
                    JoinCase{"AsciiNeighboursKeepTheirSpace", "株 式 会 社 ABC 御 中", "株式会社 ABC 御中"},
                    JoinCase{"AlreadyWhole", "株式会社ABC 御中", "株式会社ABC 御中"},
                    JoinCase{"AsciiWordsKeepTheirSpaces", "No. 123  of  2024", "No. 123  of  2024"},
                    JoinCase{"RunOfSpacesAndTabs", "請 \t  求書", "請求書"},
                    JoinCase{"IdeographicSpace", "御\xE3\x80\x80中", "御中"},
                    JoinCase{"FullWidthForms", "\xEF\xBC\xA1 \xEF\xBC\xA2", "\xEF\xBC\xA1\xEF\xBC\xA2"},
                    JoinCase{"KanaAndDigitsFullWidth", "お 支 払 い ２ ０ ２ ４", "お支払い２０２４"},
                    JoinCase{"EndsKeepTheirSpace", " 請 求 ", " 請求 "},
                    JoinCase{"CutSequenceIsNotJoined", "\xE8\xAB A", "\xE8\xAB A"},
                    JoinCase{"DigitsOfADate", "2024 年 3 月 15 日", "2024年3月15日"},
                    JoinCase{"DigitsAfterKanji", "令和 6 年　第 1 条", "令和6年第1条"},
                    JoinCase{"DigitsBesideAsciiKeepTheirSpace", "No. 12 34 号", "No. 12 34号"},
                    JoinCase{"LetterBesideKanjiKeepsItsSpace", "A4 用紙 x 3 枚", "A4用紙 x 3枚"}),
    [](const auto& info) { return std::string(info.param.name); });

// One letter or digit is enough to make a line text, as "-- 1 --" shows; the long vowel mark and a
// full-width digit count too, and an empty line is noise.
TEST(LooksLikeTextTest, LinesOfPunctuationAreNoise) {
  struct Row {
    const char* line;
    bool text;
  };
  const Row rows[] = {{"| . , _", false}, {"・、。「」", false}, {"", false},   {"-- 1 --", true},
                      {"請求書", true},   {"ー", true},          {"ABC", true}, {"\xEF\xBC\x91", true}};
  for (const Row& row : rows) EXPECT_EQ(extract::LooksLikeText(row.line), row.text) << row.line;
}

// A comma and a period together between digits become one comma. A period alone does so only in an
// amount marked by a yen sign before it or 円 after it, with exactly three digits following:
// "45.000" stays, "45.000円" becomes "45,000円", and "\12.5" and "\1.2345" stay.
TEST(MendDigitGroupsTest, CommaReadWithAPeriodBetweenDigits) {
  const char* const rows[][2] = {
      {"1,.540,.000", "1,540,000"},   {"32.,000", "32,000"},          {"a,.b", "a,.b"},
      {",.5", ",.5"},                 {"1,.", "1,."},                 {"45.000", "45.000"},
      {"\\32.000", "\\32,000"},       {"¥1.540.000-", "¥1,540,000-"}, {"￥312.840", "￥312,840"},
      {"45.000円", "45,000円"},       {"\\12.5", "\\12.5"},           {"\\1.2345", "\\1.2345"},
      {"No. 3.141 \\", "No. 3.141 \\"}};
  for (const auto& row : rows) EXPECT_EQ(extract::MendDigitGroups(row[0]), row[1]) << row[0];
}

}  // namespace
