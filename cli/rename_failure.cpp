/*
 * Turns an errno value into its system text and fills the failure line's placeholders in order:
 * old path, new path, reason.
 */
#include "cli/rename_failure.h"

#include "files/system_error_text.h"
#include "texts/command_line_texts.h"

namespace cli {

std::string RenameFailureReason(int error) { return files::SystemErrorText(error); }

std::string RenameFailureLine(std::string_view old_path, std::string_view new_path, std::string_view reason) {
  return texts::RenameFailedLine().Utf8({old_path, new_path, reason});
}

}  // namespace cli
