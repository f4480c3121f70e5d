#include "cli/rule_table.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "app/file_system.h"
#include "encoding/cp932.h"
#include "rules/rule_file.h"

namespace cli {

bool ReadRuleTable(const std::string& native_path, RuleTable& table, extract::Message& missing) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(native_path.c_str(), "rb"), std::fclose);
  struct stat status;
  std::string content;
  if (!file || fstat(fileno(file.get()), &status) != 0 || S_ISDIR(status.st_mode) ||
      !app::ReadAll(file.get(), content)) {
    const std::size_t slash = native_path.rfind('/');
    const std::string name = slash == std::string::npos ? native_path : native_path.substr(slash + 1);
    missing.caption = encoding::Sjis("確認");
    missing.text = encoding::Sjis("リネーム条件設定ファイル ") + app::Cp932Name(name).str() +
                   encoding::Sjis(" が見つかりません。\nプログラムと同じフォルダに置いて実行してください。");
    return false;
  }
  table.count = rules::ParseRuleFile(content, table.keywords, table.templates);
  return true;
}

}  // namespace cli
