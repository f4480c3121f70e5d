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

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// What white space between two characters is dropped for: two wide
// characters, or a wide character and an ASCII digit ("2024 年" reads
// "2024年"), never two ASCII characters.
enum class Side { kAscii, kDigit, kWide };
Side SideOf(char32_t c) { return IsWide(c) ? Side::kWide : IsAsciiDigit(c) ? Side::kDigit : Side::kAscii; }
bool Joins(Side before, Side after) {
  return (before == Side::kWide && after != Side::kAscii) || (before == Side::kDigit && after == Side::kWide);
}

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
  Side after = Side::kAscii;  // the last character kept
  std::size_t at = 0;
  while (at < line.size()) {
    const CodePoint c = Decode(line, at);
    if (!IsSpace(c.value)) {
      joined.append(line.substr(at, c.length));
      after = SideOf(c.value);
      at += c.length;
      continue;
    }
    // A run of white space: dropped when it stands between two wide
    // characters, or between a wide character and an ASCII digit.
    std::size_t end = at;
    while (end < line.size()) {
      const CodePoint next = Decode(line, end);
      if (!IsSpace(next.value)) break;
      end += next.length;
    }
    const bool joins = at > 0 && end < line.size() && Joins(after, SideOf(Decode(line, end).value));
    if (!joins) joined.append(line.substr(at, end - at));
    at = end;
  }
  return joined;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// In an amount of money ("1.540.000" after a yen sign or before 円) a period
// followed by exactly three digits is a comma read as a period: amounts in
// yen have no decimals.
void MendAmount(std::string& amount) {
  for (std::size_t at = 0; at < amount.size(); ++at) {
    if (amount[at] != '.' || at == 0 || !IsDigit(amount[at - 1])) continue;
    std::size_t digits = 0;
    while (at + 1 + digits < amount.size() && IsDigit(amount[at + 1 + digits])) ++digits;
    if (digits == 3) amount[at] = ',';
  }
}

constexpr std::string_view kYenSigns[] = {"\\", "\xC2\xA5", "\xEF\xBF\xA5"};  // \ (CP932's yen), ¥, ￥
constexpr std::string_view kYen = "\xE5\x86\x86";                           // 円

}  // namespace

std::string MendDigitGroups(std::string_view line) {
  // ",." or ".," between two digits is one comma.
  std::string mended;
  mended.reserve(line.size());
  for (std::size_t at = 0; at < line.size(); ++at) {
    const bool pair = at + 2 < line.size() && ((line[at] == ',' && line[at + 1] == '.') ||
                                               (line[at] == '.' && line[at + 1] == ','));
    if (pair && at > 0 && IsDigit(line[at - 1]) && IsDigit(line[at + 2])) {
      mended += ',';
      ++at;
      continue;
    }
    mended += line[at];
  }
  // Amounts: the run of digits, commas and periods after a yen sign or
  // before 円.
  auto amount_char = [](char c) { return IsDigit(c) || c == ',' || c == '.'; };
  for (std::size_t at = 0; at < mended.size(); ++at) {
    std::size_t start = std::string::npos;
    for (std::string_view sign : kYenSigns) {
      if (mended.compare(at, sign.size(), sign) == 0) start = at + sign.size();
    }
    if (start == std::string::npos && mended.compare(at, kYen.size(), kYen) == 0) {
      std::size_t begin = at;
      while (begin > 0 && amount_char(mended[begin - 1])) --begin;
      std::string amount = mended.substr(begin, at - begin);
      MendAmount(amount);
      mended.replace(begin, amount.size(), amount);
      at += kYen.size() - 1;
      continue;
    }
    if (start == std::string::npos) continue;
    std::size_t end = start;
    while (end < mended.size() && amount_char(mended[end])) ++end;
    std::string amount = mended.substr(start, end - start);
    MendAmount(amount);
    mended.replace(start, amount.size(), amount);
    at = end > at ? end - 1 : at;
  }
  return mended;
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
