// Reading the rename rule file "kestrune.csv" of the program folder into the
// program-wide rule table (g_ruleKeywords, g_ruleTemplates), once per name
// generation.
#pragma once

#include <optional>

// Opens the rule file, reads it whole, closes it and parses it into the rule
// table (rules::ParseRuleFile: text-mode line ends, 254-byte pieces, at most
// 64 rules of 63-byte fields; a file saved as UTF-8 is converted first, see
// rules::RuleFileTextAsCp932). Returns the rule count. A file of more than 64
// rules shows rules::TooManyRulesMessage() with caption "確認" once, and the
// first 64 are used.
//
// When the file cannot be opened it shows "リネーム条件設定ファイル kestrune.csv
// が見つかりません。..." (the file name alone, not the path) with caption "確認"
// and an OK button, leaves the table as it was and returns nothing. A read
// error part-way counts as the end of the file: the rules read until then are
// kept.
std::optional<unsigned> ReadRuleFile();
