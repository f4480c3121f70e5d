#include "rules/read_rule_file.h"


#include <cstdio>
#include <string>

#include "app/desktop.h"
#include "app/file_system.h"
#include "app/paths.h"
#include "app/program_state.h"
#include "encoding/cp932.h"
#include "rules/rule_file.h"

std::optional<unsigned> ReadRuleFile() {
  // Only a regular file opens: a folder named kestrune.csv counts as a
  // missing rule file, as on Windows.
  std::FILE* file = app::OpenFile(JoinPath(g_programDir, kRuleFileName), "rt");
  if (!file) {
    ShowMessage(rules::MissingRuleFileMessage(kRuleFileName), encoding::Sjis("確認").c_str(), MB_OK);
    return std::nullopt;
  }
  std::string content;
  // A read error ends the reading like the end of the file does; whatever
  // arrived before it is parsed.
  app::ReadAll(file, content);
  std::fclose(file);
  bool rules_beyond_limit = false;
  const unsigned count =
      rules::ParseRuleFile(rules::RuleFileTextAsCp932(content), g_ruleKeywords, g_ruleTemplates, &rules_beyond_limit);
  if (rules_beyond_limit) ShowMessage(rules::TooManyRulesMessage(), encoding::Sjis("確認").c_str(), MB_OK);
  return count;
}
