// What renaming does the same on both platforms: the rename to itself and
// the control bytes. The system calls are in rename_file_posix.cpp and
// rename_file_windows.cpp.
#include "files/rename_file.h"

#include <cerrno>

#include "files/rename_file_native.h"
#include "texts/engine_texts.h"

namespace files {
namespace {

bool HoldsControlByte(const std::string& path) {
  for (const char byte : path) {
    const unsigned char value = static_cast<unsigned char>(byte);
    if (value >= 0x01 && value <= 0x1F) return true;
  }
  return false;
}

}  // namespace

std::string RenameFailureTextCp932(std::string_view old_path, std::string_view new_path) {
  return texts::RenameFailed().Sjis({old_path, new_path});
}

std::string RenameFailureTextUtf8(std::string_view old_path, std::string_view new_path) {
  return texts::RenameFailed().Utf8({old_path, new_path});
}

bool RenameWithoutReplacing(const std::string& old_path, const std::string& new_path) {
  // A document renamed to its own name stays as it is, as rename(2) does for
  // two names of one file: that is a success when the file is there. (The
  // no-replace modes would call the name taken.) A name that stays as it is
  // may hold anything the file system holds already; only a new name with a
  // control byte is refused.
  if (old_path == new_path) return native::EntryExists(old_path);
  if (HoldsControlByte(new_path)) {
    errno = EINVAL;
    return false;
  }
  return native::MoveWithoutReplacing(old_path, new_path);
}

}  // namespace files

namespace files {

bool RenameBackWithoutReplacing(const std::string& old_path, const std::string& new_path) {
  if (old_path == new_path) return native::EntryExists(old_path);
  return native::MoveWithoutReplacing(old_path, new_path);
}

}  // namespace files
