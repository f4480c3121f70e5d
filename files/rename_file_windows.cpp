// Renaming on Windows: MoveFileExW without MOVEFILE_REPLACE_EXISTING, which
// fails when the new path exists, as the runtime's rename does.
#include <windows.h>

#include <cerrno>

#include "files/rename_file_native.h"
#include "encoding/wide.h"

namespace files::native {
namespace {

// The system's reason as the errno that the Linux build gives for it.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_INVALID_NAME:  // characters a Windows name cannot hold: ? * : < > | "
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:  // a path beyond the system's length limit
      return ENAMETOOLONG;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:  // the document is open in another program
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    default:
      return EIO;
  }
}

}  // namespace

bool EntryExists(const std::string& native_path) {
  const std::wstring path = encoding::WideFromUtf8(native_path);
  if (!path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  errno = path.empty() ? ENOENT : ErrnoOf(GetLastError());
  return false;
}

bool MoveWithoutReplacing(const std::string& old_path, const std::string& new_path) {
  const std::wstring old_wide = encoding::WideFromUtf8(old_path);
  const std::wstring new_wide = encoding::WideFromUtf8(new_path);
  if (old_wide.empty() || new_wide.empty()) {
    errno = ENOENT;
    return false;
  }
  if (MoveFileExW(old_wide.c_str(), new_wide.c_str(), 0)) return true;
  errno = ErrnoOf(GetLastError());
  return false;
}

}  // namespace files::native
