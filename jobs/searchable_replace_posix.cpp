// The searchable document in place of the original, which is kept: two
// renamings of one journal batch, so that undo takes them back as it takes
// back any renaming, last first:
//   1. the original linked to .kestrune-original-NAME.orig (the name it
//      keeps too, so NAME is never missing; a name that no "*.pdf" listing
//      of the window, names, rename or watch takes up);
//   2. the new file, written beside it and checked (files/new_file.h),
//      renamed over NAME, which is atomic.
// A kill before 2 leaves NAME the original (a move without its mark whose
// old name still exists counts as not done, and the backup stays aside);
// after 2, NAME is the new file and undo can take it back. undo moves the
// searchable file back to its temporary name .kestrune-searchable-*.tmp and
// the original back to NAME, the same file as before; then it removes the
// searchable copy when it still holds the bytes written here (their size
// and SHA-256 are recorded with move 2), else keeps it and says so.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/new_file.h"
#include "files/system_error_text.h"
#include "jobs/searchable_document.h"
#include "journal/journal.h"
#include "texts/engine_texts.h"
#include "texts/texts.h"

namespace jobs {
namespace {

std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool StillHolds(const std::string& path, const std::string& bytes) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(files::OpenNativeFile(path, "rb"), std::fclose);
  std::string now;
  return file && files::ReadAll(file.get(), now) && now == bytes;
}

// A free name for the original beside it.
std::string BackupName(const std::string& path) {
  const std::string base = FolderPart(path) + std::string(kKeptOriginalPrefix);
  for (int number = 1; number < 1000; ++number) {
    const std::string candidate =
        base + (number == 1 ? std::string() : std::to_string(number) + "-") + NamePart(path) + ".orig";
    if (!files::EntryExists(candidate)) return candidate;
  }
  return {};
}

std::string Reason(int error) { return files::SystemErrorText(error); }

SearchableDocument Failed(const std::string& text_utf8) {
  return {SearchableOutcome::kFailed, {{"Error", encoding::Utf8ToCp932(text_utf8).text}}, {}};
}

SearchableDocument NotRecorded() { return {SearchableOutcome::kNotRecorded, {}, {}}; }

}  // namespace

std::optional<extract::Message> SearchableUnavailable() { return std::nullopt; }

SearchableDocument ReplaceWithSearchable(const std::string& path, const std::string& original,
                                         const std::string& searchable, files::JournalBatch& journal) {
  if (!StillHolds(path, original)) return Failed(texts::ChangedWhileRead().Utf8());
  int error = 0;
  const std::string temporary = files::WriteTemporaryBeside(path, searchable, error, ".kestrune-searchable-");
  if (temporary.empty()) return Failed(texts::CannotWriteUtf8(Reason(error)));
  const std::string backup = BackupName(path);
  const auto kept = backup.empty() ? files::JournalBatch::Outcome::kFailed
                                   : journal.RecordMove(path, backup, [&] {
                                       return ::link(path.c_str(), backup.c_str()) == 0;
                                     });
  error = errno;
  if (kept != files::JournalBatch::Outcome::kRenamed) {
    ::unlink(temporary.c_str());
    if (kept == files::JournalBatch::Outcome::kNotRecorded) return NotRecorded();
    return Failed(texts::OriginalNotKept().Utf8({Reason(error)}));
  }
  files::SyncFolderOf(path);
  // Its content goes with the move, so that undo removes the copy it takes
  // back as long as nobody has changed it.
  const auto placed = journal.RecordMove(
      temporary, path, [&] { return ::rename(temporary.c_str(), path.c_str()) == 0; }, files::ContentOf(searchable));
  error = errno;
  files::SyncFolderOf(path);
  if (placed != files::JournalBatch::Outcome::kRenamed) {
    // The original is still NAME: its second name and the new file go.
    ::unlink(temporary.c_str());
    ::unlink(backup.c_str());
    if (placed == files::JournalBatch::Outcome::kNotRecorded) return NotRecorded();
    return Failed(texts::NotReplaced().Utf8({Reason(error)}));
  }
  return {SearchableOutcome::kMadeSearchable, {}, backup};
}

}  // namespace jobs
