// Whether a path names a folder, on Linux.
#include <sys/stat.h>

#include "cli/folder_documents.h"

namespace cli {

bool IsFolder(const std::string& native_path) {
  struct stat status;
  return stat(native_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace cli
