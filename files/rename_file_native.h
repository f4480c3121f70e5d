// What the rename (files/rename_file.cpp) takes from the platform. One
// implementation per platform: rename_file_posix.cpp, rename_file_windows.cpp.
#pragma once

#include <string>

namespace files::native {

// Whether a file or folder is at the native path (a dangling symbolic link
// counts); errno ENOENT (or the system's reason) when not.
bool EntryExists(const std::string& native_path);

// The system's rename that never replaces the new path, with errno set as
// RenameWithoutReplacing tells.
bool MoveWithoutReplacing(const std::string& old_path, const std::string& new_path);

}  // namespace files::native
