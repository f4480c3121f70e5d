// The size of the rule table.
#pragma once

namespace rules {
inline constexpr int kMaxRules = 64;
inline constexpr int kRuleFieldBytes = 64;  // 63 bytes of keyword or template and a terminator
}  // namespace rules
