#include "rules/rule_table.h"

#include <cstdio>
#include <memory>

#include "files/file_system.h"
#include "rules/rule_file.h"

namespace rules {

bool ReadRuleTable(const std::string& native_path, RuleTable& table) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(files::OpenNativeFile(native_path, "rb"), std::fclose);
  if (!file) return false;
  std::string content;
  // A read error ends the reading like the end of the file does; whatever
  // arrived before it is parsed.
  files::ReadAll(file.get(), content);
  table.rules = ParseRuleFile(RuleFileTextAsCp932(content), &table.beyond_limit);
  return true;
}

}  // namespace rules
