// Renaming on Linux: renameat2 with RENAME_NOREPLACE, or link and unlink.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/rename_file.h"
#include "files/rename_file_native.h"

namespace files {
namespace {

// Errors by which renameat2 says that the file system (or the kernel) lacks
// the no-replace mode, rather than that this renaming is refused.
bool MeansNoReplaceUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

namespace native {

bool EntryExists(const std::string& native_path) {
  struct stat status;
  return lstat(native_path.c_str(), &status) == 0;
}

bool MoveWithoutReplacing(const std::string& old_path, const std::string& new_path) {
  if (renameat2(AT_FDCWD, old_path.c_str(), AT_FDCWD, new_path.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (!MeansNoReplaceUnsupported(errno)) return false;
  return RenameByLinkingWithoutReplacing(old_path, new_path);
}

}  // namespace native

namespace {
void (*g_afterLink)() = nullptr;
}  // namespace

void SetAfterLinkHookForTesting(void (*hook)()) { g_afterLink = hook; }

// link() fails with EEXIST when the new path exists, so it never replaces.
// The old name is dropped only after the new one stands; if that fails, the
// new name is taken back so that the file keeps exactly its old name.
bool RenameByLinkingWithoutReplacing(const std::string& old_path, const std::string& new_path) {
  if (old_path == new_path) return native::EntryExists(old_path);
  if (link(old_path.c_str(), new_path.c_str()) != 0) return false;
  if (g_afterLink) g_afterLink();
  // Another program may have put a different file at the old name since the
  // link was made; unlinking it would destroy that file. Both names are then
  // left as they stand (the document at the new one, the other file at the
  // old one) and the renaming counts as failed.
  struct stat linked, at_old_name;
  if (lstat(new_path.c_str(), &linked) != 0 || lstat(old_path.c_str(), &at_old_name) != 0 ||
      linked.st_dev != at_old_name.st_dev || linked.st_ino != at_old_name.st_ino) {
    errno = EBUSY;
    return false;
  }
  if (unlink(old_path.c_str()) != 0) {
    const int error = errno;
    unlink(new_path.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace files
