// The cleaning of one text line (UTF-8) before it is converted to CP932, in
// the general text and recognition profiles.
#pragma once

#include <string>
#include <string_view>

namespace extract {

// Drops every run of white space (space, tab, no-break space, ideographic
// space U+3000) that stands between two characters outside ASCII (kana,
// kanji, full-width forms), so that a recognised "株 式 会 社" reads
// "株式会社" and a rule can match it; so is white space between an ASCII
// digit and such a character, so that "2024 年 3 月 15 日" reads
// "2024年3月15日" for the dates and the search. Space next to any other
// ASCII character, between two ASCII characters, and at either end of the
// line, stays: "ABC 御中", "No. 123" and "12 34" keep theirs.
std::string JoinWideCharacters(std::string_view utf8_line);

// Whether a recognised line holds anything a rule could look for: a letter
// or digit (ASCII, Latin letters, full-width), kana or kanji. A line of
// punctuation and symbols only ("| . , _", "・、") is what a recognition
// makes of specks, stamps and ruled lines, and is left out. Only recognised pages are
// filtered so; a text layer keeps all its lines.
bool LooksLikeText(std::string_view utf8_line);

// Mends what a recognition makes of the comma between digit groups in
// proportional Japanese fonts: ",." or ".," between two digits becomes ","
// ("1,.540,.000" reads "1,540,000"); in an amount of yen (the digits after
// a yen sign, "\\" "¥" "￥", or before "円") a period followed by exactly
// three digits becomes a comma ("\\32.000" reads "\\32,000"). Elsewhere a
// period stays: "45.000" may be a decimal. Only recognised pages are mended
// so.
std::string MendDigitGroups(std::string_view utf8_line);

}  // namespace extract
