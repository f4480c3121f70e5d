// A file written whole under a new name, never over another: the bytes go
// into a temporary file of a unique name in the same folder (created
// O_EXCL), are fsynced and read back, and only then take the name (a hard
// link, which fails when the name is taken; then the temporary is removed).
// A kill at any moment leaves the name absent or holding every byte; at
// worst a temporary ".kestrune-new-*" stays beside it.
#pragma once

#include <string>
#include <string_view>

namespace files {

// 0 when `native_path` now holds `bytes`; else the errno (EEXIST: the name
// was taken, and is left as it was).
int WriteNewFile(const std::string& native_path, std::string_view bytes);

// The same bytes into a temporary file beside `native_path` (fsynced and
// read back), named `prefix`, a random number and ".tmp"; its path, or
// empty with `error` set.
std::string WriteTemporaryBeside(const std::string& native_path, std::string_view bytes, int& error,
                                 const std::string& prefix = ".kestrune-new-");

// fsync of the folder that holds `native_path`, so that a name made or
// changed there is on the disk.
void SyncFolderOf(const std::string& native_path);

}  // namespace files
