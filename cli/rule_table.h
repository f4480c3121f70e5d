// The rule file for the command line: read in binary and parsed with the
// window's rule reader (rules/rule_file.h).
#pragma once

#include <string>

#include "extract/extract.h"
#include "rules/rule_limits.h"

namespace cli {

struct RuleTable {
  char keywords[rules::kMaxRules][rules::kRuleFieldBytes] = {};
  char templates[rules::kMaxRules][rules::kRuleFieldBytes] = {};
  unsigned count = 0;
};

// Reads the rule file at the native path. False when it cannot be opened (or
// is a folder); `missing` is then the window's message, caption "確認", naming
// the file by its name alone: "リネーム条件設定ファイル NAME が見つかりません。\n
// プログラムと同じフォルダに置いて実行してください。"
bool ReadRuleTable(const std::string& native_path, RuleTable& table, extract::Message& missing);

// The message, in UTF-8, for a rule file named with --rules that cannot be
// read: "リネーム条件設定ファイル PATH が見つかりません。", the path as given.
std::string GivenRuleFileMissingText(const std::string& native_path);

}  // namespace cli
