#include "rules/rule_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "encoding/cp932.h"
#include "rules/double_byte.h"
#include "texts/engine_texts.h"
#include "texts/texts.h"

namespace rules {
namespace {

// One field as its rule keeps it: cut to 63 bytes of whole characters.
std::string StoredField(std::string_view field) {
  constexpr std::size_t kCapacity = kRuleFieldBytes - 1;
  const std::size_t length = field.size() <= kCapacity
                                 ? field.size()
                                 : LengthWithoutHalfCharacterAtEnd(field.substr(0, kCapacity));
  return std::string(field.substr(0, length));
}

// Reads the next piece as the text-mode line reader does: CR LF becomes LF,
// and a piece ends after its line feed or after 254 bytes, whichever is first.
// Returns the piece's length; `position` moves past the bytes consumed.
std::size_t ReadPiece(std::string_view file_bytes, std::size_t& position,
                      char (&piece)[kRulePieceBytes + 2]) {
  std::size_t length = 0;
  while (length < kRulePieceBytes && position < file_bytes.size()) {
    char byte = file_bytes[position++];
    if (byte == '\r' && position < file_bytes.size() && file_bytes[position] == '\n') {
      byte = file_bytes[position++];
    }
    piece[length++] = byte;
    if (byte == '\n') break;
  }
  return length;
}

// Whether every character beyond ASCII of valid UTF-8 text is one that
// Japanese text uses: kana, kanji, full-width and half-width forms, CJK
// punctuation and the symbols of CP932 (dashes, arrows, shapes, circled
// numbers, ㈱).
bool IsJapaneseBeyondAscii(std::string_view utf8) {
  static constexpr std::pair<char32_t, char32_t> kRanges[] = {
      {0x2010, 0x206F}, {0x2100, 0x22FF}, {0x2460, 0x24FF}, {0x2500, 0x26FF}, {0x3000, 0x30FF},
      {0x3200, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF},
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    if (std::none_of(std::begin(kRanges), std::end(kRanges),
                     [code](const auto& range) { return code >= range.first && code <= range.second; })) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<Rule> ParseRuleFile(std::string_view file_bytes, bool* rules_beyond_limit) {
  std::vector<Rule> rules;
  if (rules_beyond_limit) *rules_beyond_limit = false;
  std::size_t position = 0;
  // Room for a full piece, the sentinel and a terminator, as the reader's
  // own line buffer would hold them.
  char piece[kRulePieceBytes + 2];

  while (position < file_bytes.size()) {
    std::size_t length = ReadPiece(file_bytes, position, piece);
    // The piece is a zero-terminated line: a zero byte inside ends it.
    if (const void* zero = std::memchr(piece, '\0', length)) {
      length = static_cast<std::size_t>(static_cast<const char*>(zero) - piece);
    }
    // The sentinel closes a template still open at the end of the piece: the
    // file's last line without a line feed, or a piece cut after 254 bytes.
    piece[length++] = '*';

    bool in_template = false;
    std::size_t field_start = 0;
    for (std::size_t index = 0; index < length; ++index) {
      const char byte = piece[index];
      if (!in_template) {
        if (byte == ',') {
          if (rules.size() == static_cast<std::size_t>(kMaxRules)) {
            // A 65th rule begins: it and the rest are not used.
            if (rules_beyond_limit) *rules_beyond_limit = true;
            return rules;
          }
          rules.push_back(Rule{StoredField(std::string_view(piece, index)), {}});
          field_start = index + 1;
          in_template = true;
        }
      } else if (byte == '*' || byte == '\n' || byte == ',') {
        rules.back().name_template = StoredField(std::string_view(piece + field_start, index - field_start));
        field_start = index + 1;
        in_template = false;
      }
    }
  }
  return rules;
}

RuleFileEncoding DetectRuleFileEncoding(std::string_view file_bytes) {
  if (file_bytes.starts_with(kUtf8ByteOrderMark)) return RuleFileEncoding::kUtf8;
  const bool beyond_ascii =
      std::any_of(file_bytes.begin(), file_bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!beyond_ascii) return RuleFileEncoding::kAscii;
  if (!encoding::IsValidUtf8(file_bytes)) return RuleFileEncoding::kCp932;
  // Japanese in UTF-8 is mostly valid CP932 too (請 is E8 AB 8B: a CP932
  // character and the lead of another), so validity alone cannot tell a
  // UTF-8 file. The other way round, CP932 that forms valid UTF-8 reads as
  // Latin letters ("ﾃｽ" is C3 BD, "ý"). A file valid as both is UTF-8 when
  // that reading is Japanese throughout.
  if (!encoding::Cp932ToUtf8(file_bytes).exact || IsJapaneseBeyondAscii(file_bytes)) {
    return RuleFileEncoding::kUtf8;
  }
  return RuleFileEncoding::kCp932;
}

std::string RuleFileTextAsCp932(std::string_view file_bytes) {
  if (DetectRuleFileEncoding(file_bytes) != RuleFileEncoding::kUtf8) return std::string(file_bytes);
  if (file_bytes.starts_with(kUtf8ByteOrderMark)) file_bytes.remove_prefix(kUtf8ByteOrderMark.size());
  return encoding::Utf8ToCp932(file_bytes).text;
}

std::string TooManyRulesMessage() {
  return texts::TooManyRules().Sjis();
}

std::string MissingRuleFileMessage(RuleFolder folder, std::string_view folder_path) {
  const texts::Text& put = folder == RuleFolder::kConfiguration ? texts::PutInConfigurationFolder()
                                                                 : texts::PutInCurrentFolder();
  return texts::RuleFileMissingLine().Sjis() + put.Sjis({folder_path});
}

}  // namespace rules
