#include "cli/rename_failure.h"

#include "files/system_error_text.h"

namespace cli {

std::string RenameFailureReason(int error) { return files::SystemErrorText(error); }

}  // namespace cli
