#include "rules/rule_file.h"

#include <cstring>

#include "encoding/cp932.h"
#include "rules/double_byte.h"

namespace rules {
namespace {

// Copies one field into its table entry, zero-terminated, cut to the entry.
void StoreField(std::string_view field, char (&entry)[kRuleFieldBytes]) {
  constexpr std::size_t kCapacity = kRuleFieldBytes - 1;
  const std::size_t length = field.size() <= kCapacity
                                 ? field.size()
                                 : LengthWithoutHalfCharacterAtEnd(field.substr(0, kCapacity));
  std::memcpy(entry, field.data(), length);
  entry[length] = '\0';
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

}  // namespace

unsigned ParseRuleFile(std::string_view file_bytes,
                       char keywords[kMaxRules][kRuleFieldBytes],
                       char templates[kMaxRules][kRuleFieldBytes]) {
  unsigned rule_count = 0;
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
          StoreField(std::string_view(piece, index), keywords[rule_count]);
          field_start = index + 1;
          in_template = true;
        }
      } else if (byte == '*' || byte == '\n' || byte == ',') {
        StoreField(std::string_view(piece + field_start, index - field_start),
                   templates[rule_count]);
        if (++rule_count == kMaxRules) return rule_count;
        field_start = index + 1;
        in_template = false;
      }
    }
  }
  return rule_count;
}

std::string MissingRuleFileMessage(std::string_view file_name) {
  // The name is put in place of %s as it stands (it may hold a '%').
  std::string text = encoding::Sjis("リネーム条件設定ファイル %s が見つかりません。\nプログラムと同じフォルダに置いて実行してください。");
  text.replace(text.find("%s"), 2, file_name);
  return text;
}

}  // namespace rules
