// What the journal (files/journal.cpp) takes from the platform: the file
// opened under the journal's lock, flushed to the disk, and replaced by its
// cut copy. One implementation per platform: journal_posix.cpp,
// journal_windows.cpp.
#pragma once

#include <cstdio>
#include <string>

namespace files::journal_native {

// The journal opened for reading and appending while this process holds the
// lock that every kestrune program takes for it.
struct HeldJournal;

// Waits for the lock, then opens the journal at the native path (creating it
// when missing). Null with errno on failure.
HeldJournal* OpenLocked(const std::string& path);

// The open file; null after a ReplaceWith.
std::FILE* FileOf(HeldJournal* held);

// Closes the file and lets the lock go.
void UnlockAndClose(HeldJournal* held);

// fflush, then the file's data to the disk (fsync, FlushFileBuffers).
bool SyncToDisk(std::FILE* file);

// Puts the file at temp_path in the place of the held journal at path (the
// journal's own file, which is replaced) and makes that last on the disk.
// After it the held journal is only to be let go (UnlockAndClose) and opened
// again. False with errno when it cannot be done: the journal is then as it
// was, and still held and open.
bool ReplaceWith(HeldJournal* held, const std::string& temp_path, const std::string& path);

// Removes a file of the journal's own (its temporary copy).
void RemoveOwnFile(const std::string& path);

}  // namespace files::journal_native
