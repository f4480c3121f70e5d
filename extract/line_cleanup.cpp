#include "extract/line_cleanup.h"

#include <cstdint>

namespace extract {
namespace {

struct CodePoint {
  char32_t value;
  std::size_t length;
};

// One UTF-8 sequence at `at`; a byte that does not start a whole sequence
// stands for itself (and counts as outside ASCII when it is 0x80 or above).
CodePoint Decode(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 1;
  char32_t value = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    value = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    value = lead & 0x1F;
  }
  if (length == 1 || at + length > text.size()) return {lead, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {lead, 1};
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  return {value, length};
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x3000; }

bool IsWide(char32_t c) { return c >= 0x80 && !IsSpace(c); }

bool IsLetterOrDigit(char32_t c) {
  if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
  if (c >= 0x00C0 && c <= 0x024F) return c != 0x00D7 && c != 0x00F7;  // Latin letters, not × ÷
  if (c >= 0x3041 && c <= 0x30FA) return c != 0x30A0;                 // hiragana, katakana
  if (c == 0x30FC) return true;                                        // the long vowel mark ー
  if (c >= 0x3400 && c <= 0x4DBF) return true;                         // kanji
  if (c >= 0x4E00 && c <= 0x9FFF) return true;
  if (c >= 0xF900 && c <= 0xFAFF) return true;
  if (c >= 0xFF10 && c <= 0xFF19) return true;  // full-width digits
  if (c >= 0xFF21 && c <= 0xFF3A) return true;  // and letters
  if (c >= 0xFF41 && c <= 0xFF5A) return true;
  if (c >= 0xFF66 && c <= 0xFF9D) return true;  // half-width katakana
  return c == 0x3005 || c == 0x3006;            // 々 〆
}

}  // namespace

std::string JoinWideCharacters(std::string_view line) {
  std::string joined;
  joined.reserve(line.size());
  bool after_wide = false;  // the last character kept is outside ASCII
  std::size_t at = 0;
  while (at < line.size()) {
    const CodePoint c = Decode(line, at);
    if (!IsSpace(c.value)) {
      joined.append(line.substr(at, c.length));
      after_wide = IsWide(c.value);
      at += c.length;
      continue;
    }
    // A run of white space: dropped when it stands between two wide
    // characters.
    std::size_t end = at;
    while (end < line.size()) {
      const CodePoint next = Decode(line, end);
      if (!IsSpace(next.value)) break;
      end += next.length;
    }
    const bool before_wide = end < line.size() && IsWide(Decode(line, end).value);
    if (!(after_wide && before_wide)) joined.append(line.substr(at, end - at));
    at = end;
  }
  return joined;
}

bool LooksLikeText(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    const CodePoint c = Decode(line, at);
    if (IsLetterOrDigit(c.value)) return true;
    at += c.length;
  }
  return false;
}

}  // namespace extract
