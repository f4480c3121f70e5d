#include "rules/name_generation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rules/double_byte.h"

namespace rules {
namespace {

// Appends as much of `bytes` as the name has room for.
void AppendBounded(std::string& name, std::string_view bytes) {
  if (name.size() >= kMaxNameBytes) return;
  name.append(bytes.substr(0, kMaxNameBytes - name.size()));
}

void AppendTwoDigits(std::string& name, int value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%02d", value);
  AppendBounded(name, std::string_view(digits, static_cast<std::size_t>(length)));
}

// Template bytes that a name may take: printable ASCII and every byte that
// code page 932 uses in its characters. Tabs and other control bytes, 0x7F
// and 0xFD..0xFF are dropped.
bool IsPrintableTemplateByte(unsigned char byte) {
  return (byte >= 0x20 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

void AppendFourDigits(std::string& name, int value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%04d", value);
  AppendBounded(name, std::string_view(digits, static_cast<std::size_t>(length)));
}

// The byte after the line feed before `occurrence`, or the start of the text.
std::size_t LineStart(std::string_view text, std::size_t occurrence) {
  const void* previous_line_feed = memrchr(text.data(), '\n', occurrence);
  return previous_line_feed == nullptr
             ? 0
             : static_cast<std::size_t>(static_cast<const char*>(previous_line_feed) - text.data()) + 1;
}

// The line, from 1, that the byte at `offset` stands in.
std::size_t LineNumber(std::string_view text, std::size_t offset) {
  return static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n')) + 1;
}

// The text up to its first zero byte, where a zero-terminated text ends (an
// extracted text holds none).
std::string_view UpToFirstZero(std::string_view text) { return text.substr(0, text.find('\0')); }

// The %L3 piece: the whole line that holds the occurrence, from the byte after
// the previous line feed (or the start of the text) to the line end, cut to
// its first 64 bytes even inside a double-byte character.
std::string_view WholeLinePiece(std::string_view text, std::size_t occurrence, std::size_t line_end) {
  const std::size_t line_start = LineStart(text, occurrence);
  return text.substr(line_start, std::min(line_end - line_start, kWholeLinePieceBytes));
}

// The first date of the whole text, looked for at most once per generation,
// and the generation date that stands in when there is none.
class TextDates {
 public:
  TextDates(std::string_view text, const GenerationDate& generation_date)
      : text_(text), generation_date_(generation_date) {}

  std::string_view Text() const { return text_; }
  const GenerationDate& Generation() const { return generation_date_; }

  const std::optional<DateInText>& FirstDate() {
    if (!searched_) {
      first_date_ = FindFirstDate(text_);
      searched_ = true;
    }
    return first_date_;
  }

 private:
  std::string_view text_;
  const GenerationDate& generation_date_;
  bool searched_ = false;
  std::optional<DateInText> first_date_;
};

// The date of one rule application's %T codes: looked for at the first code,
// the same for every later one.
class RuleDateLookup {
 public:
  RuleDateLookup(TextDates& text_dates, std::size_t occurrence, std::size_t line_end,
                 std::size_t matched_line_bytes)
      : text_dates_(text_dates), occurrence_(occurrence), line_end_(line_end),
        matched_line_bytes_(matched_line_bytes) {}

  const CalendarDate& Date() {
    if (!found_) found_ = Find();
    return found_->date;
  }
  const std::optional<RuleDate>& Found() const { return found_; }

 private:
  RuleDate Find() const {
    const std::string_view text = text_dates_.Text();
    const std::size_t line_start = LineStart(text, occurrence_);
    // The whole line, so that characters are walked from its start and the
    // bytes around each piece still count as neighbours.
    const std::string_view line = text.substr(line_start, line_end_ - line_start);
    const std::size_t matched_from = occurrence_ - line_start;
    if (const auto found = FindFirstDate(line, matched_from, matched_from + matched_line_bytes_)) {
      return RuleDate{found->date, DateSource::kMatchedLine, line_start + found->offset};
    }
    if (const auto found = FindFirstDate(line, 0, kWholeLinePieceBytes)) {
      return RuleDate{found->date, DateSource::kWholeLine, line_start + found->offset};
    }
    if (const std::optional<DateInText>& found = text_dates_.FirstDate()) {
      return RuleDate{found->date, DateSource::kText, found->offset};
    }
    const GenerationDate& today = text_dates_.Generation();
    return RuleDate{{today.years_since_1900 + 1900, today.month_from_zero + 1, today.day_of_month},
                    DateSource::kGenerationDate, 0};
  }

  TextDates& text_dates_;
  std::size_t occurrence_;
  std::size_t line_end_;
  std::size_t matched_line_bytes_;
  std::optional<RuleDate> found_;
};

bool IsSanitizedByte(char byte) {
  switch (byte) {
    case '\\': case '/': case ':': case ';': case '*':
    case '"': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

void ExpandTemplateWithDates(std::string_view template_text, std::string_view keyword, std::string_view text,
                             std::size_t occurrence, std::size_t line_end, std::string_view matched_line,
                             std::string_view current_name, const GenerationDate& date,
                             RuleDateLookup& document_date, std::string& name) {
  std::size_t index = 0;
  while (index < template_text.size()) {
    const unsigned char byte = static_cast<unsigned char>(template_text[index]);
    if (byte != '%') {
      if (IsPrintableTemplateByte(byte)) AppendBounded(name, template_text.substr(index, 1));
      ++index;
      continue;
    }
    // A "%" at the end of the template decides like any other byte: nothing.
    const char code = index + 1 < template_text.size() ? template_text[index + 1] : '\0';
    switch (code) {
      case 'D': case 'd':
        AppendTwoDigits(name, date.day_of_month);
        index += 2;
        break;
      case 'M': case 'm':
        AppendTwoDigits(name, date.month_from_zero + 1);
        index += 2;
        break;
      case 'Y': case 'y':
        AppendTwoDigits(name, date.years_since_1900 - 100);
        index += 2;
        break;
      case 'F': case 'f':
        // Drop the last four bytes, the extension such as ".pdf".
        if (current_name.size() >= 4) {
          AppendBounded(name, current_name.substr(0, current_name.size() - 4));
        }
        index += 2;
        break;
      case 'L': case 'l': {
        const char digit = index + 2 < template_text.size() ? template_text[index + 2] : '\0';
        if (digit == '1') {
          AppendBounded(name, matched_line.substr(std::min(keyword.size(), matched_line.size())));
        } else if (digit == '2') {
          AppendBounded(name, matched_line);
        } else if (digit == '3') {
          AppendBounded(name, WholeLinePiece(text, occurrence, line_end));
        } else {
          // Not an L code: the "%" is dropped and the "L" is an ordinary byte.
          index += 1;
          break;
        }
        index += 3;
        break;
      }
      case 'T': case 't': {
        const char part = index + 2 < template_text.size() ? template_text[index + 2] : '\0';
        switch (part) {
          case 'Y': case 'y': AppendTwoDigits(name, document_date.Date().year % 100); break;
          case 'G': case 'g': AppendFourDigits(name, document_date.Date().year); break;
          case 'M': case 'm': AppendTwoDigits(name, document_date.Date().month); break;
          case 'D': case 'd': AppendTwoDigits(name, document_date.Date().day); break;
          default:
            // Not a T code: the "%" is dropped and the "T" is an ordinary byte.
            index += 1;
            continue;
        }
        index += 3;
        break;
      }
      default:
        // The "%" is dropped; the byte after it is handled on its own, so
        // "%%D" still gives the day.
        index += 1;
        break;
    }
  }
}

}  // namespace

GenerationDate DateFromTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return GenerationDate{local.tm_mday, local.tm_mon, local.tm_year};
}

void ExpandTemplate(std::string_view template_text, std::string_view keyword, std::string_view text,
                    std::size_t occurrence, std::size_t line_end, std::string_view matched_line,
                    std::string_view current_name, const GenerationDate& date, std::string& name) {
  text = UpToFirstZero(text);
  TextDates text_dates(text, date);
  RuleDateLookup document_date(text_dates, occurrence, line_end, matched_line.size());
  ExpandTemplateWithDates(template_text, keyword, text, occurrence, line_end, matched_line, current_name, date,
                          document_date, name);
}

void SanitizeFileName(std::string& name) {
  std::size_t index = 0;
  while (index < name.size()) {
    if (IsDoubleByteFirstByte(static_cast<unsigned char>(name[index]))) {
      // The second byte may be 0x5C or 0x7C (ソ, 表, ...): it stays as it is.
      index += 2;
      continue;
    }
    if (IsSanitizedByte(name[index])) name[index] = ' ';
    ++index;
  }
}

std::string GenerateName(std::string_view text, std::span<const Rule> rules, const GenerationDate& date,
                         std::string_view current_name, NameExplanation* explanation) {
  text = UpToFirstZero(text);
  std::string name;
  name.reserve(kMaxNameBytes);
  TextDates text_dates(text, date);
  if (explanation != nullptr) explanation->applied_rules.clear();
  // No rule applies to a text without a line feed.
  if (text.empty()) return name;

  for (unsigned rule = 0; rule < rules.size(); ++rule) {
    const std::string_view keyword = rules[rule].keyword;
    const std::string_view template_text = rules[rule].name_template;

    // memmem finds an empty keyword at the start of the text, as the rule wants.
    const void* found = memmem(text.data(), text.size(), keyword.data(), keyword.size());
    if (found == nullptr) continue;
    const std::size_t occurrence = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());

    // A keyword on the last line with no line feed after it does not apply.
    const std::size_t line_end = text.find('\n', occurrence);
    if (line_end == std::string_view::npos) continue;

    const std::string_view matched_line = text.substr(occurrence, std::min(line_end - occurrence, kMaxNameBytes));
    RuleDateLookup document_date(text_dates, occurrence, line_end, matched_line.size());
    ExpandTemplateWithDates(template_text, keyword, text, occurrence, line_end, matched_line, current_name, date,
                            document_date, name);
    SanitizeFileName(name);
    if (explanation != nullptr) {
      AppliedRule& applied = explanation->applied_rules.emplace_back();
      applied.rule = rule;
      applied.line = LineNumber(text, occurrence);
      applied.date = document_date.Found();
      if (applied.date && applied.date->source != DateSource::kGenerationDate) {
        applied.date_line = LineNumber(text, applied.date->offset);
      }
    }
  }

  // A full name may have been cut inside a double-byte character.
  if (name.size() == kMaxNameBytes) name.resize(LengthWithoutHalfCharacterAtEnd(name));
  return name;
}

bool AppendPdfExtensionIfMissing(std::string& new_name) {
  // ".PDF" in the name with a to z upper-cased and no other byte changed.
  static constexpr char kExtension[] = ".PDF";
  for (std::size_t start = 0; start + 4 <= new_name.size(); ++start) {
    bool matches = true;
    for (std::size_t offset = 0; offset < 4 && matches; ++offset) {
      char byte = new_name[start + offset];
      if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
      matches = byte == kExtension[offset];
    }
    if (matches) return false;
  }
  new_name += ".pdf";
  return true;
}

}  // namespace rules
