#include "rules/document_date.h"

#include <algorithm>

#include "rules/double_byte.h"

namespace rules {
namespace {

// The fields a form is made of, read in order; any run of spaces may stand
// before every field but the first.
enum class Field {
  kWesternYear,       // four digits, the first not 0
  kEraName,           // 明治 大正 昭和 平成 令和
  kEraLetterAndYear,  // M T S H R directly followed by one or two digits
  kEraYear,           // one or two digits, or 元
  kSeparator,         // '/', '-' or '.'
  kSameSeparator,     // the separator read before
  kMonth,             // one or two digits
  kDay,               // one or two digits
  kYearMark,          // 年
  kMonthMark,         // 月
  kDayMark,           // 日
  kEnd,
};

struct Form {
  Field fields[7];
};

constexpr Form kForms[] = {
    // 2008/12/10 2008-12-10 2008.12.10
    {{Field::kWesternYear, Field::kSeparator, Field::kMonth, Field::kSameSeparator, Field::kDay, Field::kEnd}},
    // 2008年12月10日
    {{Field::kWesternYear, Field::kYearMark, Field::kMonth, Field::kMonthMark, Field::kDay, Field::kDayMark,
      Field::kEnd}},
    // 平成20年12月10日 令和元年5月1日
    {{Field::kEraName, Field::kEraYear, Field::kYearMark, Field::kMonth, Field::kMonthMark, Field::kDay,
      Field::kDayMark}},
    // H20.12.10 R2.1.15 S63/1/7
    {{Field::kEraLetterAndYear, Field::kSeparator, Field::kMonth, Field::kSameSeparator, Field::kDay, Field::kEnd}},
};

struct Era {
  std::string_view name;  // CP932
  char letter;
  CalendarDate first_day;
  CalendarDate last_day;
};

constexpr Era kEras[] = {
    {"\x96\xBE\x8E\xA1", 'M', {1868, 1, 1}, {1912, 7, 30}},     // 明治
    {"\x91\xE5\x90\xB3", 'T', {1912, 7, 30}, {1926, 12, 25}},   // 大正
    {"\x8F\xBA\x98\x61", 'S', {1926, 12, 25}, {1989, 1, 7}},    // 昭和
    {"\x95\xBD\x90\xAC", 'H', {1989, 1, 8}, {2019, 4, 30}},     // 平成
    {"\x97\xDF\x98\x61", 'R', {2019, 5, 1}, {9999, 12, 31}},    // 令和
};

constexpr std::string_view kYearMark = "\x94\x4E";       // 年
constexpr std::string_view kMonthMark = "\x8C\x8E";      // 月
constexpr std::string_view kDayMark = "\x93\xFA";        // 日
constexpr std::string_view kFirstYear = "\x8C\xB3";      // 元
constexpr std::string_view kWideSpace = "\x81\x40";      // 　
constexpr unsigned char kWideDigitFirstByte = 0x82;      // ０..９ are 82 4F..82 58
constexpr unsigned char kWideZeroSecondByte = 0x4F;

std::size_t CharacterLength(std::string_view text, std::size_t position) {
  const bool first_byte = IsDoubleByteFirstByte(static_cast<unsigned char>(text[position]));
  return first_byte && position + 1 < text.size() && text[position + 1] != '\n' ? 2 : 1;
}

// The value 0..9 of the digit character at `position`, or -1.
int DigitAt(std::string_view text, std::size_t position) {
  if (position >= text.size()) return -1;
  const unsigned char byte = static_cast<unsigned char>(text[position]);
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte == kWideDigitFirstByte && position + 1 < text.size()) {
    const int value = static_cast<unsigned char>(text[position + 1]) - kWideZeroSecondByte;
    if (value >= 0 && value <= 9) return value;
  }
  return -1;
}

std::size_t DigitLength(std::string_view text, std::size_t position) {
  return static_cast<unsigned char>(text[position]) == kWideDigitFirstByte ? 2 : 1;
}

bool IsAsciiLetter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

bool HasAt(std::string_view text, std::size_t position, std::string_view bytes) {
  return text.substr(std::min(position, text.size()), bytes.size()) == bytes;
}

std::size_t SkipSpaces(std::string_view text, std::size_t position) {
  while (position < text.size()) {
    if (text[position] == ' ') {
      position += 1;
    } else if (HasAt(text, position, kWideSpace)) {
      position += kWideSpace.size();
    } else {
      break;
    }
  }
  return position;
}

// Reads every digit from `position` on, so that a number is always taken
// whole. False when there are none or more than `max_digits`.
bool ReadNumber(std::string_view text, std::size_t& position, int min_digits, int max_digits, int& value,
                int& first_digit) {
  int digits = 0;
  value = 0;
  for (int digit = DigitAt(text, position); digit >= 0; digit = DigitAt(text, position)) {
    if (++digits > max_digits) return false;
    if (digits == 1) first_digit = digit;
    value = value * 10 + digit;
    position += DigitLength(text, position);
  }
  return digits >= min_digits;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsCalendarDay(const CalendarDate& date) {
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.month < 1 || date.month > 12 || date.day < 1) return false;
  return date.day <= kDaysInMonth[date.month - 1] + (date.month == 2 && IsLeapYear(date.year) ? 1 : 0);
}

// Whether a date may start with this byte: a digit, an era letter, or the
// first byte of a full-width digit or of an era name. Spares the forms most
// positions of a long text.
bool MayStartDate(unsigned char byte) {
  if (byte >= '0' && byte <= '9') return true;
  if (byte == kWideDigitFirstByte) return true;
  for (const Era& era : kEras) {
    if (byte == static_cast<unsigned char>(era.letter) || byte == static_cast<unsigned char>(era.name[0])) return true;
  }
  return false;
}

int DayNumber(const CalendarDate& date) { return (date.year * 100 + date.month) * 100 + date.day; }

// The form read from `start`, whose character before it (if any) starts at
// `previous`. Returns the end of the date, or npos when the form is not there
// or what it reads is no date.
std::size_t MatchForm(std::string_view text, std::size_t start, std::size_t previous, const Form& form,
                      CalendarDate& date) {
  const bool digit_before = previous != std::string_view::npos && DigitAt(text, previous) >= 0;
  const Era* era = nullptr;
  int era_year = 0;
  char separator = '\0';
  std::size_t position = start;
  for (const Field field : form.fields) {
    if (field == Field::kEnd) break;
    if (position != start) position = SkipSpaces(text, position);
    int first_digit = 0;
    switch (field) {
      case Field::kWesternYear:
        if (digit_before || !ReadNumber(text, position, 4, 4, date.year, first_digit) || first_digit == 0) {
          return std::string_view::npos;
        }
        break;
      case Field::kEraName:
        for (const Era& candidate : kEras) {
          if (HasAt(text, position, candidate.name)) era = &candidate;
        }
        if (era == nullptr) return std::string_view::npos;
        position += era->name.size();
        break;
      case Field::kEraLetterAndYear:
        if (digit_before || (previous != std::string_view::npos && IsAsciiLetter(text[previous]))) {
          return std::string_view::npos;
        }
        for (const Era& candidate : kEras) {
          if (text[position] == candidate.letter) era = &candidate;
        }
        if (era == nullptr) return std::string_view::npos;
        position += 1;
        if (!ReadNumber(text, position, 1, 2, era_year, first_digit)) return std::string_view::npos;
        break;
      case Field::kEraYear:
        if (HasAt(text, position, kFirstYear)) {
          era_year = 1;
          position += kFirstYear.size();
        } else if (!ReadNumber(text, position, 1, 2, era_year, first_digit)) {
          return std::string_view::npos;
        }
        break;
      case Field::kSeparator:
        if (position >= text.size() || (text[position] != '/' && text[position] != '-' && text[position] != '.')) {
          return std::string_view::npos;
        }
        separator = text[position++];
        break;
      case Field::kSameSeparator:
        if (position >= text.size() || text[position] != separator) return std::string_view::npos;
        ++position;
        break;
      case Field::kMonth:
        if (!ReadNumber(text, position, 1, 2, date.month, first_digit)) return std::string_view::npos;
        break;
      case Field::kDay:
        if (!ReadNumber(text, position, 1, 2, date.day, first_digit)) return std::string_view::npos;
        break;
      case Field::kYearMark:
      case Field::kMonthMark:
      case Field::kDayMark: {
        const std::string_view mark =
            field == Field::kYearMark ? kYearMark : field == Field::kMonthMark ? kMonthMark : kDayMark;
        if (!HasAt(text, position, mark)) return std::string_view::npos;
        position += mark.size();
        break;
      }
      case Field::kEnd:
        break;
    }
  }
  if (era != nullptr) {
    if (era_year < 1) return std::string_view::npos;
    date.year = era->first_day.year + era_year - 1;
  }
  if (!IsCalendarDay(date)) return std::string_view::npos;
  if (era != nullptr &&
      (DayNumber(date) < DayNumber(era->first_day) || DayNumber(date) > DayNumber(era->last_day))) {
    return std::string_view::npos;
  }
  return position;
}

}  // namespace

std::optional<DateInText> FindFirstDate(std::string_view text, std::size_t from, std::size_t to) {
  to = std::min(to, text.size());
  std::size_t previous = std::string_view::npos;
  for (std::size_t start = 0; start < to; start += CharacterLength(text, start)) {
    if (start >= from && MayStartDate(static_cast<unsigned char>(text[start]))) {
      for (const Form& form : kForms) {
        CalendarDate date;
        const std::size_t end = MatchForm(text, start, previous, form, date);
        if (end != std::string_view::npos && end <= to) return DateInText{date, start, end - start};
      }
    }
    previous = start;
  }
  return std::nullopt;
}

}  // namespace rules
