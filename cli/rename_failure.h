// Why a renaming of the command line failed, from errno after
// files::RenameWithoutReplacing, and the line that says so.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// UTF-8: files::SystemErrorText, the one wording of a system error.
std::string RenameFailureReason(int error);

// "リネームに失敗しました: 旧 OLD → 新 NEW (REASON)": one line, UTF-8.
std::string RenameFailureLine(std::string_view old_path, std::string_view new_path, std::string_view reason);

}  // namespace cli
