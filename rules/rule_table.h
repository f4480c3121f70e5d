// Reading the rule file kestrune.csv into a rule table: the one reading of
// the window and the command line.
#pragma once

#include <string>
#include <vector>

#include "rules/rule.h"

namespace rules {

// The file name of the rule file; it lives in the program folder.
inline constexpr const char* kRuleFileName = "kestrune.csv";

struct RuleTable {
  std::vector<Rule> rules;    // in file order, at most kMaxRules
  bool beyond_limit = false;  // the file began a 65th rule: TooManyRulesMessage()
};

// Opens the rule file at the native path, reads it whole, closes it and
// parses it (RuleFileTextAsCp932, then ParseRuleFile). False when it cannot
// be opened (a folder of that name counts as missing). A read error
// part-way counts as the end of the file: the rules read until then are
// kept.
bool ReadRuleTable(const std::string& native_path, RuleTable& table);

}  // namespace rules
