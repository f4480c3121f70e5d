#include "window/main_dialog/read_rule_file.h"

#include <cstring>

#include "window/desktop/desktop.h"
#include "files/file_system.h"
#include "window/desktop/paths.h"
#include "window/main_dialog/program_state.h"
#include "encoding/cp932.h"
#include "rules/rule_file.h"
#include "rules/rule_table.h"

std::optional<unsigned> ReadRuleFile() {
  const CString path = JoinPath(g_programDir, rules::kRuleFileName);
  rules::RuleTable table;
  if (!rules::ReadRuleTable(files::NativePath(path.view()), table)) {
    ShowMessage(rules::MissingRuleFileMessage(rules::kRuleFileName), encoding::Sjis("確認").c_str(), MB_OK);
    return std::nullopt;
  }
  // Entries at and beyond the count keep what they held.
  std::memcpy(g_ruleKeywords, table.keywords, sizeof table.keywords[0] * table.count);
  std::memcpy(g_ruleTemplates, table.templates, sizeof table.templates[0] * table.count);
  if (table.beyond_limit) ShowMessage(rules::TooManyRulesMessage(), encoding::Sjis("確認").c_str(), MB_OK);
  return table.count;
}
