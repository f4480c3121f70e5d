#include "cli/rename_failure.h"

#include <cerrno>
#include <cstring>

namespace cli {

std::string RenameFailureReason(int error) {
  switch (error) {
    case EEXIST:
      return "名前が既に使われています";
    case EACCES:
    case EPERM:
      return "アクセスが拒否されました";
    case ENAMETOOLONG:
      return "名前が長すぎます";
    default:
      return std::strerror(error);
  }
}

}  // namespace cli
