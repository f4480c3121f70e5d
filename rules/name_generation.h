// Name generation: the new file name that the rename rules propose for one
// document, from its extracted text.
//
// A rule applies to a text when its keyword occurs in it (first occurrence,
// byte by byte, case-sensitive; an empty keyword occurs at the start) and a
// line feed follows somewhere at or after that occurrence. Its template then
// adds to the name. Template codes, "%" then letters in either case:
//   %D day of the month 01..31      %M month 01..12      %Y year - 2000 ("%02d")
//   %F the current name without its last four bytes (nothing when shorter)
//   %L1 the matched line after the keyword     %L2 the matched line
//   %L3 the whole line the keyword stands in, its first 64 bytes
//   %TY %TG %TM %TD the date written in the document: year in two digits
//       (the year modulo 100), year in four, month, day
// The matched line runs from the occurrence up to, not including, the line
// feed. "%" before any other byte (or at the end) is dropped and that byte is
// handled on its own, so %X gives X, %TX gives TX and %%D gives the day. Other
// template bytes are copied when printable in code page 932 (0x20..0x7E,
// 0x80..0xFC) and dropped otherwise. Pieces taken from the text are copied as
// they are.
//
// The date of the %T codes (rules/document_date.h tells which dates are
// read) is found once per applied rule, at its first %T code: the first date
// of the matched line (the bytes %L2 holds); else the first of the whole line
// (the bytes %L3 holds); else the first of the whole text; else the
// generation date, so the name is complete either way.
//
// Everything here is pure: no clock, no file, no state between calls. Texts
// are CP932 byte strings.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/document_date.h"
#include "rules/rule.h"

namespace rules {

// The longest generated name, matched line or piece: a 260-byte name buffer
// less its terminator. The name never grows beyond it; the bytes that would
// go beyond are dropped (see GenerateName for the character cut).
inline constexpr std::size_t kMaxNameBytes = 259;

// The %L3 piece holds at most this many bytes of its line.
inline constexpr std::size_t kWholeLinePieceBytes = 64;

struct GenerationDate { int day_of_month; int month_from_zero; int years_since_1900; };  // as struct tm holds them
GenerationDate DateFromTime(std::time_t when);   // local time

// Where the date of a rule's %T codes was found.
enum class DateSource { kMatchedLine, kWholeLine, kText, kGenerationDate };

struct RuleDate {
  CalendarDate date;
  DateSource source = DateSource::kGenerationDate;
  std::size_t offset = 0;  // where the date starts in the text; 0 for the generation date
};

// What one generation did, for a user who wants to see why a name came out
// as it did: the rules that applied, in the order they did.
struct AppliedRule {
  unsigned rule = 0;             // index into the rules
  std::size_t line = 0;          // the line of the keyword's occurrence, from 1
  std::optional<RuleDate> date;  // the date of the %T codes, when the template has one
  std::size_t date_line = 0;     // the line the date was found on; 0 for the generation date
};

struct NameExplanation {
  std::vector<AppliedRule> applied_rules;
};

// Appends the expansion of one template (all codes %D %M %Y %F %L1 %L2 %L3 %TY %TG %TM %TD in both
// cases, "%" dropped before other bytes, the printable-byte rule) to `name`.
//
// `text` is the document text, up to its first zero byte if it holds one;
// `occurrence` and `line_end` are offsets into it: the keyword's first occurrence and the first line feed
// at or after it. `matched_line` is text[occurrence, line_end), possibly cut
// to kMaxNameBytes by the caller. `name` never grows beyond kMaxNameBytes.
void ExpandTemplate(std::string_view template_text, std::string_view keyword, std::string_view text,
                    std::size_t occurrence, std::size_t line_end, std::string_view matched_line,
                    std::string_view current_name, const GenerationDate& date, std::string& name);

// Replaces \ / : ; * " < > | by a space, keeping double-byte CP932 characters whole; '?' stays.
// A first byte at the very end of the name stays too. The length never changes.
void SanitizeFileName(std::string& name);

// Whether a generated name replaces the current one in the list: only a name
// longer than 4 bytes does; a shorter one leaves what the row held (the file
// name, an earlier name, the user's own edit).
inline bool IsNameTaken(std::string_view generated_name) { return generated_name.size() > 4; }

// The whole per-document generation: the rules in file order over the text (up to its first zero byte
// if it holds one; an extracted text holds none), each applied rule expanded then the joined name
// sanitized. The rules are taken as they are: rules::ParseRuleFile gives at most kMaxRules of them,
// their fields cut to kRuleFieldBytes - 1 bytes. Returns the generated name (possibly empty).
// The caller writes it to the list only when it is longer than 4 bytes.
//
// The name holds at most kMaxNameBytes bytes: the first 259 bytes of the
// joined expansion. When that limit cuts a double-byte character in two, the
// half is dropped, so a full name may end at 258 bytes. The text is searched
// with memmem and memchr, once per rule: the cost is linear in the text. A
// template with a %T code reads its own line for dates, and the whole text at
// most once per generation.
//
// With `explanation`, the applied rules are also written there (replacing
// what it held); the name is the same with or without it.
std::string GenerateName(std::string_view text, std::span<const Rule> rules, const GenerationDate& date,
                         std::string_view current_name, NameExplanation* explanation = nullptr);

// Rename execution's extension rule: appends ".pdf" when ".PDF" is not found anywhere in the
// ASCII-upper-cased name; returns true when it appended.
bool AppendPdfExtensionIfMissing(std::string& new_name);

}  // namespace rules
