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

// The %L3 piece: the whole line that holds the occurrence, from the byte after
// the previous line feed (or the start of the text) to the line end, cut to
// its first 64 bytes even inside a double-byte character.
std::string_view WholeLinePiece(const char* text, std::size_t occurrence, std::size_t line_end) {
  const void* previous_line_feed = memrchr(text, '\n', occurrence);
  const std::size_t line_start =
      previous_line_feed == nullptr
          ? 0
          : static_cast<std::size_t>(static_cast<const char*>(previous_line_feed) - text) + 1;
  return std::string_view(text + line_start,
                          std::min(line_end - line_start, kWholeLinePieceBytes));
}

bool IsSanitizedByte(char byte) {
  switch (byte) {
    case '\\': case '/': case ':': case ';': case '*':
    case '"': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

GenerationDate DateFromTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return GenerationDate{local.tm_mday, local.tm_mon, local.tm_year};
}

void ExpandTemplate(std::string_view template_text, std::string_view keyword, const char* text,
                    std::size_t occurrence, std::size_t line_end, std::string_view matched_line,
                    std::string_view current_name, const GenerationDate& date, std::string& name) {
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
      default:
        // The "%" is dropped; the byte after it is handled on its own, so
        // "%%D" still gives the day.
        index += 1;
        break;
    }
  }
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

std::string GenerateName(const char* text, const char keywords[][kRuleFieldBytes],
                         const char templates[][kRuleFieldBytes], unsigned rule_count,
                         const GenerationDate& date, std::string_view current_name) {
  const std::size_t text_length = std::strlen(text);
  std::string name;
  name.reserve(kMaxNameBytes);

  for (unsigned rule = 0; rule < rule_count; ++rule) {
    const std::string_view keyword(keywords[rule], strnlen(keywords[rule], kRuleFieldBytes));
    const std::string_view template_text(templates[rule], strnlen(templates[rule], kRuleFieldBytes));

    // memmem finds an empty keyword at the start of the text, as the rule wants.
    const void* found = memmem(text, text_length, keyword.data(), keyword.size());
    if (found == nullptr) continue;
    const std::size_t occurrence = static_cast<std::size_t>(static_cast<const char*>(found) - text);

    // A keyword on the last line with no line feed after it does not apply.
    const void* line_feed = std::memchr(text + occurrence, '\n', text_length - occurrence);
    if (line_feed == nullptr) continue;
    const std::size_t line_end = static_cast<std::size_t>(static_cast<const char*>(line_feed) - text);

    const std::string_view matched_line(text + occurrence,
                                        std::min(line_end - occurrence, kMaxNameBytes));
    ExpandTemplate(template_text, keyword, text, occurrence, line_end, matched_line,
                   current_name, date, name);
    SanitizeFileName(name);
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
