// Why a renaming of the command line failed, from errno after
// files::RenameWithoutReplacing.
#pragma once

#include <string>

namespace cli {

// UTF-8: files::SystemErrorText, the one wording of a system error.
std::string RenameFailureReason(int error);

}  // namespace cli
