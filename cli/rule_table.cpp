/*
 * Loads a rule file whole into memory and parses it into the caller's table, or prepares the
 * message that says it is missing.
 */
#include "cli/rule_table.h"


#include <cstdio>
#include <memory>

#include "app/file_system.h"
#include "encoding/cp932.h"
#include "rules/rule_file.h"

namespace cli {

bool ReadRuleTable(const std::string& native_path, RuleTable& table, extract::Message& missing) {
  // Only a regular file opens: a folder of that name counts as missing.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(app::OpenNativeFile(native_path, "rb"), std::fclose);
  std::string content;
  // A read that fails midway is reported like a missing file, and the table is left untouched.
  if (!file || !app::ReadAll(file.get(), content)) {
    // The message shows only the part after the last slash: "conf/a.txt" gives "a.txt", and a path
    // without a slash is used whole.
    const std::size_t slash = native_path.rfind('/');
    const std::string name = slash == std::string::npos ? native_path : native_path.substr(slash + 1);
    missing.caption = encoding::Sjis("確認");
    missing.text = rules::MissingRuleFileMessage(app::Cp932Name(name).view());
    return false;
  }
  table.count = rules::ParseRuleFile(content, table.keywords, table.templates);
  return true;
}

std::string GivenRuleFileMissingText(const std::string& native_path) {
  return "リネーム条件設定ファイル " + native_path + " が見つかりません。";
}

}  // namespace cli
