// What the journal (files/journal.cpp) takes from the platform: the file
// opened and locked, flushed to the disk, and replaced by its cut copy. One
// implementation per platform: journal_posix.cpp, journal_windows.cpp.
#pragma once

#include <cstdio>
#include <string>

namespace files::journal_native {

// Opens (creating it when missing) the journal at the native path for
// reading and appending, and waits until this process holds the journal's
// lock, which other kestrune programs take too. When the file at the path
// has been replaced meanwhile (another program cut it), the new one is
// opened and locked instead. Null with errno on failure.
std::FILE* OpenLocked(const std::string& path);

// Lets the lock go and closes the file.
void UnlockAndClose(std::FILE* file);

// fflush, then the file's data to the disk (fsync, FlushFileBuffers).
bool SyncToDisk(std::FILE* file);

// Puts the file at temp_path in the place of the one at path (the journal's
// own file, which is replaced) and makes that last on the disk. False with
// errno when it cannot be done; the file at path is then as it was.
bool ReplaceWith(const std::string& temp_path, const std::string& path);

// Removes a file of the journal's own (its temporary copy).
void RemoveOwnFile(const std::string& path);

}  // namespace files::journal_native
