/*
 * Feeds texts to rules::FindFirstDate and checks the calendar day it reads, then checks byte
 * positions and search limits with a second table. Rows of the first table are written in UTF-8
 * and pass through Cp932, since the search works on CP932 bytes; rows of the second go in as they
 * are. The first test compares the date alone, the second the offset and length alone, so a new
 * form of date may need a row in both.
 */
#include "rules/document_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "encoding/cp932.h"

namespace {

using encoding::Sjis;
using rules::CalendarDate;

// Expected years are Western ones whatever era the text uses: 平成20 is 1988 + 20 = 2008, and 昭和63
// is 1925 + 63 = 1988.
struct DateCase {
  std::string text;  // UTF-8, turned into CP932; "raw:" rows are CP932 already
  // Empty means that the text must give no date at all, which also catches a match that begins
  // inside a rejected form, such as 2008/12/10 within 12008/12/10.
  std::optional<CalendarDate> expected;
};

// rfind with position 0 can match only at the very start. Raw rows bypass Sjis because bytes such
// as 8A 95 BD are not valid UTF-8.
std::string Cp932(const std::string& text) { return text.rfind("raw:", 0) == 0 ? text.substr(4) : Sjis(text); }

TEST(DocumentDate, FirstDateOfTheText) {
  const std::optional<CalendarDate> none;
  const std::vector<DateCase> cases = {
      {"2008/12/10", CalendarDate{2008, 12, 10}},
      {"2008-12-10", CalendarDate{2008, 12, 10}},
      {"2008.12.10", CalendarDate{2008, 12, 10}},
      {"発行日:2008/1/5 様", CalendarDate{2008, 1, 5}},
      {"2008年12月10日", CalendarDate{2008, 12, 10}},
      {"2008年1月5日", CalendarDate{2008, 1, 5}},
      {"２００８年１２月１０日", CalendarDate{2008, 12, 10}},
      {"２００８/１２/１０", CalendarDate{2008, 12, 10}},
      {"2008 年 12 月 10 日", CalendarDate{2008, 12, 10}},
      {"2008　年　12　月　10日", CalendarDate{2008, 12, 10}},
      {"2008 / 12 /10", CalendarDate{2008, 12, 10}},
      {"No2008/12/10", CalendarDate{2008, 12, 10}},
      {"平成20年12月10日", CalendarDate{2008, 12, 10}},
      {"平成 ２０ 年 １２ 月 １０ 日", CalendarDate{2008, 12, 10}},
      {"令和元年5月1日", CalendarDate{2019, 5, 1}},
      {"令和 元年5月1日", CalendarDate{2019, 5, 1}},
      {"昭和63年1月7日", CalendarDate{1988, 1, 7}},
      {"大正15年12月25日", CalendarDate{1926, 12, 25}},
      {"明治45年7月30日", CalendarDate{1912, 7, 30}},
      {"明治元年1月1日", CalendarDate{1868, 1, 1}},
      {"H20.12.10", CalendarDate{2008, 12, 10}},
      {"R2.1.15", CalendarDate{2020, 1, 15}},
      {"S63/1/7", CalendarDate{1988, 1, 7}},
      {"H08-12-10", CalendarDate{1996, 12, 10}},
      {"T1.7.30", CalendarDate{1912, 7, 30}},
      {"M45.7.30", CalendarDate{1912, 7, 30}},
      {"(H20.12.10)", CalendarDate{2008, 12, 10}},
      {"Ｈ20.12.10 の前に H21.1.5", CalendarDate{2009, 1, 5}},
      {"2009/1/2 2008/12/10", CalendarDate{2009, 1, 2}},
      // Lower-case letters are version and revision numbers more often than eras.
      {"h20.12.10", none},
      {"r2.1.15", none},
      {"H 20.12.10", none},
      // The calendar: the search goes on past what is no day.
      {"2008/13/45", none},
      {"2008/13/45 2009/1/2", CalendarDate{2009, 1, 2}},
      {"2008/4/31", none},
      {"2008/0/10", none},
      {"2008/12/0", none},
      {"2008/2/29", CalendarDate{2008, 2, 29}},
      {"2007/2/29", none},
      {"1900/2/29", none},
      {"2000/2/29", CalendarDate{2000, 2, 29}},
      {"平成20年2月30日", none},
      {"平成20年2月30日 令和2年1月15日", CalendarDate{2020, 1, 15}},
      // Era boundaries, day by day.
      {"平成32年1月1日", none},
      {"平成31年4月30日", CalendarDate{2019, 4, 30}},
      {"平成31年5月1日", none},
      {"令和元年4月30日", none},
      {"平成元年1月7日", none},
      {"平成元年1月8日", CalendarDate{1989, 1, 8}},
      {"昭和64年1月7日", CalendarDate{1989, 1, 7}},
      {"昭和64年1月8日", none},
      {"S64.1.8", none},
      {"昭和元年12月24日", none},
      {"大正15年12月26日", none},
      {"明治45年7月31日", none},
      {"平成0年12月10日", none},
      {"令和0年12月1日", none},
      // Forms that are not dates.
      {"08/12/10", none},
      {"0120/1/23", none},
      {"2008/12-10", none},
      {"2008年12月10", none},
      {"2008年12/10", none},
      {"平成20/12/10", none},
      {"H元.1.8", none},
      {"H120.1.1", none},
      {"2008/\n12/10", none},
      {"2008\t/12/10", none},
      // Digits glued to other digits, letters glued to letters.
      {"12008/12/10", none},
      {"１2008/12/10", none},
      {"2008/12/101", none},
      {"2008/123/10", none},
      {"2008/12/10１", none},
      {"平成020年1月1日", none},
      {"AH20.12.10", none},
      {"1H20.12.10", none},
      {"2008/12/10/5", CalendarDate{2008, 12, 10}},
      {"2008/12/10 5", CalendarDate{2008, 12, 10}},
      // Never at the second byte of a double-byte character: 羽 is 89 48 ("H"),
      // 兜 is 8A 95 (平 is 95 BD), 撃 is 8C 82 (１ is 82 50).
      {"羽20.12.10", none},
      {"raw:\x8A\x95\xBD" + Sjis("成20年12月10日"), none},
      {"撃P008/12/10", none},
      {"", none},
  };
  for (const DateCase& row : cases) {
    const std::optional<rules::DateInText> found = rules::FindFirstDate(Cp932(row.text));
    EXPECT_EQ(found ? std::optional<CalendarDate>(found->date) : std::nullopt, row.expected) << row.text;
  }
}

struct RangeCase {
  const char* name;
  std::string text;  // CP932
  std::size_t from;
  // Exclusive end: x2008/12/10 searched up to 11 gives the date, because 1 + 10 = 11, while an end
  // of 9 cuts the last byte off the bare date and gives none.
  std::size_t to;
  // Counted from the start of the whole text, not from the start of the range: in 2008/12/10
  // 2009/1/2 the second date is at 11 though that search begins at 1.
  std::optional<std::size_t> offset;  // of the date found
  // In bytes: 令和元年5月1日 has six double-byte characters and two digits, 6 * 2 + 2 = 14. Rows without
  // a date put 0, which is not compared.
  std::size_t length;
};

TEST(DocumentDate, RangeAndPlaceOfTheDate) {
  const std::size_t end = std::string::npos;
  const std::vector<RangeCase> cases = {
      {"offset and length", "ab 2008/12/10 c", 0, end, 3, 10},
      {"double-byte parts count as bytes", Sjis("請求 令和元年5月1日。"), 0, end, 5, 14},
      {"a date before the range is not taken", "2008/12/10 2009/1/2", 1, end, 11, 8},
      {"the range starts inside the date", "2008/12/10", 2, end, std::nullopt, 0},
      {"the digit before the range still glues", "12008/12/10", 1, end, std::nullopt, 0},
      {"a date that the range cuts is none", "2008/12/10", 0, 9, std::nullopt, 0},
      {"a date that ends with the range", "x2008/12/10", 0, 11, 1, 10},
      {"the range starting at a second byte", "\x89" "H20.12.10", 1, end, std::nullopt, 0},
  };
  for (const RangeCase& row : cases) {
    const std::optional<rules::DateInText> found = rules::FindFirstDate(row.text, row.from, row.to);
    // ASSERT leaves the test at once, so past this line both optionals are full or both are empty,
    // and row.offset can be dereferenced below.
    ASSERT_EQ(found.has_value(), row.offset.has_value()) << row.name;
    if (!found) continue;
    EXPECT_EQ(found->offset, *row.offset) << row.name;
    EXPECT_EQ(found->length, row.length) << row.name;
  }
}

}  // namespace
