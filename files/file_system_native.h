// What the file system edge (files/file_system.cpp) takes from the platform:
// the separators of native paths and the reading of a folder. One
// implementation per platform: file_system_posix.cpp, file_system_windows.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files::native {

// A CP932 path converted to UTF-8, with native separators: on Linux every
// backslash becomes '/'; on Windows the backslash stays the separator.
std::string WithNativeSeparators(std::string utf8_path);

// Where the last component of a native path starts: after its last
// separator ('/' on Linux; '\\' or '/' on Windows, or the colon of a drive
// such as "C:"), else 0.
std::size_t NameStart(std::string_view native_path);

// The names of all entries of a folder but "." and "..", in the order the
// system gives them. The folder is a native path that is empty (the current
// folder) or ends with its separator, as the part before NameStart is.
// False when the folder cannot be read.
bool ReadFolderNames(const std::string& folder_prefix, std::vector<std::string>& names);

// Whether the folder (a native path, no separator needed at its end) can be
// opened for listing.
bool CanListFolder(const std::string& native_folder);

// The most a file name (one component) may hold, in the units NameLength
// counts: 255 bytes on Linux (ext4, xfs, btrfs), 255 UTF-16 units on Windows.
inline constexpr std::size_t kMaxNameLength = 255;

// The most a whole path may hold, in the same units: 4095 bytes on Linux
// (PATH_MAX less its terminator), 259 UTF-16 units on Windows (MAX_PATH less
// its terminator; the file functions refuse longer paths without the "\\?\"
// form).
#ifdef _WIN32
inline constexpr std::size_t kMaxPathLength = 259;
#else
inline constexpr std::size_t kMaxPathLength = 4095;
#endif

// The length of one UTF-8 name as the file system counts it: its bytes on
// Linux, its UTF-16 units on Windows.
std::size_t NameLength(std::string_view utf8_name);

}  // namespace files::native
