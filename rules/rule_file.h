// The rule file reader: turns the bytes of the rename rule file "kestrune.csv"
// into the rule table that name generation applies.
//
// A rule is a keyword to look for in a document's text and a name template
// (see rules/name_generation.h). Each line of the file is "keyword,template";
// there is no quoting and no escaping. The reader is pure: the caller reads
// the file (in binary) and says "file not found" itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/rule.h"

namespace rules {

// Bytes of one piece that the line reader yields at most (a 255-byte buffer
// less its terminator); a longer line arrives as several pieces.
inline constexpr int kRulePieceBytes = 254;

// Parses the rule file's bytes (as read in binary) into its rules, exactly
// as reading the file in text mode with a 255-byte line reader would: CR LF
// read as LF, pieces of at most 254 bytes each scanned on their own, the "*"
// sentinel appended, the keyword/template state table (a keyword always runs
// from the start of the piece).
//
// The scan of one piece, with "*" appended, from its first byte:
//   keyword state, ','            -> keyword := piece start .. before the comma;
//                                    template state, the field starts after it
//   template state, '*' '\n' ','  -> template := field start .. before this byte;
//                                    the rule is complete; keyword state
// A lone CR (not before LF) is an ordinary byte; there is no byte-order mark
// handling. The rules come in the order they complete.
//
// Limits:
// - After 64 rules (kMaxRules) the rest of the file is ignored;
//   `rules_beyond_limit` (when given) tells whether a 65th rule began.
// - A keyword or template longer than 63 bytes (kRuleFieldBytes - 1) is cut
//   to its first 63 bytes; a double-byte character that the cut would split
//   is left out whole, so that no field ends in half a character. The scan
//   itself goes on over the whole field, so the cut never changes which
//   rules are read.
// - A zero byte ends the text of its piece, as it ends a zero-terminated line:
//   the bytes after it up to the end of that piece are not scanned (the next
//   piece starts where the line reader would have started it). No field
//   holds a zero byte.
std::vector<Rule> ParseRuleFile(std::string_view file_bytes, bool* rules_beyond_limit = nullptr);

// The UTF-8 byte-order mark, with which a rule file saved as UTF-8 may start.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// How a rule file's bytes are written. The desktop's text editors on Linux
// save UTF-8: a file that starts with the UTF-8 byte-order mark, or that is
// valid UTF-8 with characters beyond ASCII and either is not valid CP932 or
// reads as Japanese throughout in UTF-8 (kana, kanji, full-width forms, CJK
// punctuation and symbols), is UTF-8. Any other file with bytes beyond ASCII
// is CP932 (Shift_JIS), whether or not all of them form characters.
enum class RuleFileEncoding { kAscii, kUtf8, kCp932 };
RuleFileEncoding DetectRuleFileEncoding(std::string_view file_bytes);

// The rule file's bytes as the CP932 text that ParseRuleFile reads: a UTF-8
// file (DetectRuleFileEncoding) is converted from UTF-8 (the mark dropped; a
// character without a CP932 form becomes '?'). Any other file stays exactly
// as it is.
std::string RuleFileTextAsCp932(std::string_view file_bytes);

// "リネーム条件が64件を超えています。65件目以降は使われません。" (more than 64
// rules; those from the 65th on are not used), CP932; shown once per command
// with caption "確認".
std::string TooManyRulesMessage();

// Where the rule file kestrune.csv is looked for: the current folder (a start
// from a terminal, and the command line) or the user's configuration folder
// (a start from the desktop's menu).
enum class RuleFolder { kCurrent, kConfiguration };

// The text (CP932) that tells that kestrune.csv is missing from its folder,
// naming the folder and its path (CP932):
// "リネーム条件設定ファイル kestrune.csv が見つかりません。\n現在のフォルダ PATH
// に置いて実行してください。" (設定フォルダ for the configuration folder). The
// window shows it with caption "確認".
std::string MissingRuleFileMessage(RuleFolder folder, std::string_view folder_path);

}  // namespace rules
