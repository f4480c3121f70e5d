// What the journal (journal/journal.cpp) takes from the platform: the file
// opened under the journal's lock and never through a link, records
// appended whole, the journal replaced by its cut copy, the identity of
// files and folders, and the folder an undo renames in. One implementation
// per platform: journal_posix.cpp, journal_windows.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "journal/journal.h"

namespace files::journal_native {

// The journal open for reading and appending while this process holds the
// lock that every kestrune program takes for it.
struct HeldJournal;

// Waits for the lock, then opens the journal at the native path (creating it
// when missing). Null with errno on failure: ELOOP when the path is a link,
// EISDIR when it is no regular file.
HeldJournal* OpenLocked(const std::string& path);

// Closes the file and lets the lock go.
void UnlockAndClose(HeldJournal* held);

// The text of the held journal: mapped where the system can (a journal of
// many moves is then read without being copied), else read.
struct JournalText {
  JournalText() = default;
  ~JournalText();
  JournalText(const JournalText&) = delete;
  JournalText& operator=(const JournalText&) = delete;
  std::string_view view;
  std::string read;
  void* mapped = nullptr;
  std::size_t mapped_size = 0;
};

// The whole file, valid while it is held and no longer than `text` lives.
bool ReadAll(HeldJournal* held, JournalText& text);

// Appends `records` (whole lines) and, with `sync`, puts them on the disk.
// When they cannot all be written, the file is cut back to its size before,
// and false comes with errno.
bool Append(HeldJournal* held, std::string_view records, bool sync);

// Cuts the file to `size` bytes (its last whole line).
bool Truncate(HeldJournal* held, std::uint64_t size);

enum class Replaced {
  kReplaced,  // the journal is the new text now; the held one is to be let go and opened again
  kMoved,     // the file at the path is not the held one any more: let go and open again
  kFailed,    // nothing changed (errno); the held journal is still held and open
};
// Writes `text` to a temporary file beside the journal, created new under a
// name no other file has, and puts it in the place of the held journal when
// the file at `path` is still that journal.
Replaced ReplaceWith(HeldJournal* held, const std::string& path, std::string_view text);

// Reads the journal at the path without its lock (for a plan). False with
// errno: ENOENT when there is none, ELOOP when it is a link.
bool ReadUnlocked(const std::string& path, std::string& text);

// Whether the path is a link itself.
bool IsLink(const std::string& path);

// The identity of the regular file at the path (a link is not followed).
bool IdentityOf(const std::string& path, FileIdentity& identity);

// The identity of the folder at the path (its device and inode).
bool FolderIdentityOf(const std::string& path, std::uint64_t& device, std::uint64_t& inode);

// The folder an undo renames in, reached without following a link.
class UndoFolder {
 public:
  // `folder`: a full native path ending with its separator. Null when it
  // cannot be reached so.
  static std::unique_ptr<UndoFolder> Open(const std::string& folder);
  virtual ~UndoFolder() = default;

  enum class Entry { kRegularFile, kMissing, kOther };
  // The entry `name` of the folder, not followed when a link; the identity
  // of a regular file.
  virtual Entry Look(const std::string& name, FileIdentity& identity) const = 0;
  // Renames entry `from` to `to` in the folder without replacing anything.
  virtual bool MoveWithoutReplacing(const std::string& from, const std::string& to) const = 0;
  // Removes the regular file `name` when it holds exactly `content`; false
  // when it does not, cannot be read, or is no regular file: it is kept.
  virtual bool RemoveIfHolds(const std::string& name, const WrittenContent& content) const = 0;
};

}  // namespace files::journal_native
