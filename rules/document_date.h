// Dates written in a document's text, for the %T codes of the name templates.
//
// The recogniser reads CP932 text and knows these forms, with ASCII or
// full-width digits (０..９) and any run of spaces (ASCII or full-width) between
// their parts:
//   2008/12/10  2008-12-10  2008.12.10      a four-digit year 1000..9999, the
//                                           same separator twice
//   2008年12月10日
//   平成20年12月10日  令和元年5月1日        明治 大正 昭和 平成 令和; 元 is year 1
//   H20.12.10  R2.1.15  S63/1/7             M T S H R in upper case only, the
//                                           letter directly before its year;
//                                           "/", "." or "-", the same twice
// Months and days have one or two digits, era years one or two. A date is a
// real day of the Gregorian calendar, and an era date lies within its era,
// day by day: 明治 1868-01-01..1912-07-30, 大正 1912-07-30..1926-12-25,
// 昭和 1926-12-25..1989-01-07, 平成 1989-01-08..2019-04-30, 令和 from
// 2019-05-01 (the first and last days are shared where one era follows
// another). A year of two digits alone (08/12/10) is no date.
//
// Digits are never taken from the middle of a longer number: a year with a
// digit before it (12008/12/10), or a number with more digits than its part
// allows, is no date; an era letter with an ASCII letter or a digit before it
// (AH20.1.1) is no era letter. A date starts only at the start of a character,
// never at the second byte of a double-byte one. Text that looks like a date
// but is none is passed over and the search goes on after its first character.
//
// Everything here is pure: no clock, no state, no allocation.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace rules {

// A day of the Gregorian calendar: year as written in full, month 1..12, day 1..31.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct DateInText {
  CalendarDate date;
  std::size_t offset = 0;  // where its first byte is in the text searched
  std::size_t length = 0;  // its bytes, from the first digit, letter or era name to the last digit or 日
};

// The first date that starts at or after byte `from` of `text` and ends at or
// before byte `to` (cut to the text's size). `text` begins at the start of a
// character; its characters are walked from there, and the bytes outside
// [from, to) still count as neighbours: a date that the range cuts in two is
// no date. A line feed always starts a character of its own.
std::optional<DateInText> FindFirstDate(std::string_view text, std::size_t from = 0,
                                        std::size_t to = std::string_view::npos);

}  // namespace rules
