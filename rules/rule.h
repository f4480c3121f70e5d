// One rename rule and the size of the rule table.
#pragma once

#include <string>

namespace rules {

// The rule file holds at most this many rules; the rest is not used.
inline constexpr int kMaxRules = 64;
// A keyword or template keeps at most kRuleFieldBytes - 1 bytes: the room
// of a 64-byte field less its terminator (rules/rule_file.h tells the cut).
inline constexpr int kRuleFieldBytes = 64;

// A keyword to look for in a document's text and the name template that
// applies when it is found (rules/name_generation.h), CP932 bytes.
struct Rule {
  std::string keyword;
  std::string name_template;
  friend bool operator==(const Rule&, const Rule&) = default;
};

}  // namespace rules
