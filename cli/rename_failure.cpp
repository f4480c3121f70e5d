#include "cli/rename_failure.h"

#include "files/system_error_text.h"

namespace cli {

std::string RenameFailureReason(int error) { return files::SystemErrorText(error); }

std::string RenameFailureLine(std::string_view old_path, std::string_view new_path, std::string_view reason) {
  std::string line = "リネームに失敗しました: 旧 ";
  line += old_path;
  line += " → 新 ";
  line += new_path;
  line += " (";
  line += reason;
  line += ")";
  return line;
}

}  // namespace cli
