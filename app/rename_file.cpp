#include "app/rename_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace app {
namespace {

bool HoldsControlByte(const std::string& path) {
  for (const char byte : path) {
    const unsigned char value = static_cast<unsigned char>(byte);
    if (value >= 0x01 && value <= 0x1F) return true;
  }
  return false;
}

// Errors by which renameat2 says that the file system (or the kernel) lacks
// the no-replace mode, rather than that this renaming is refused.
bool MeansNoReplaceUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// A document renamed to its own name stays as it is, as rename(2) does for
// two names of one file: that is a success when the file is there. (The
// no-replace modes would call the name taken.) Returns false when the paths
// differ.
bool IsRenameToItself(const std::string& old_path, const std::string& new_path, bool& exists) {
  if (old_path != new_path) return false;
  struct stat status;
  exists = lstat(old_path.c_str(), &status) == 0;
  return true;
}

}  // namespace

// link() fails with EEXIST when the new path exists, so it never replaces.
// The old name is dropped only after the new one stands; if that fails, the
// new name is taken back so that the file keeps exactly its old name.
bool RenameByLinkingWithoutReplacing(const std::string& old_path, const std::string& new_path) {
  if (bool exists; IsRenameToItself(old_path, new_path, exists)) return exists;
  if (link(old_path.c_str(), new_path.c_str()) != 0) return false;
  if (unlink(old_path.c_str()) != 0) {
    const int error = errno;
    unlink(new_path.c_str());
    errno = error;
    return false;
  }
  return true;
}

bool RenameWithoutReplacing(const std::string& old_path, const std::string& new_path) {
  // A name that stays as it is may hold anything the file system holds
  // already; only a new name with a control byte is refused.
  if (bool exists; IsRenameToItself(old_path, new_path, exists)) return exists;
  if (HoldsControlByte(new_path)) {
    errno = EINVAL;
    return false;
  }
  if (renameat2(AT_FDCWD, old_path.c_str(), AT_FDCWD, new_path.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (!MeansNoReplaceUnsupported(errno)) return false;
  return RenameByLinkingWithoutReplacing(old_path, new_path);
}

}  // namespace app
