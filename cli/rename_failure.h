// Why a renaming of the command line failed, from errno after
// files::RenameWithoutReplacing.
#pragma once

#include <string>

namespace cli {

// UTF-8: EEXIST "名前が既に使われています", EACCES and EPERM
// "アクセスが拒否されました", ENAMETOOLONG "名前が長すぎます", any other
// error the system's own text (strerror).
std::string RenameFailureReason(int error);

}  // namespace cli
