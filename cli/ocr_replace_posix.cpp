// The searchable document in place of the original, which is kept: two
// renamings of one journal batch (origin "ocr"), so that undo takes them
// back as it takes back any renaming, last first:
//   1. the original linked to .kestrune-original-NAME.orig (the name it
//      keeps too, so NAME is never missing; a name that no "*.pdf" listing
//      of the window, names, rename or watch takes up);
//   2. the new file, written beside it and checked (files/new_file.h),
//      renamed over NAME, which is atomic.
// A kill before 2 leaves NAME the original (a move without its mark whose
// old name still exists counts as not done, and the backup stays aside);
// after 2, NAME is the new file and undo can take it back. undo moves the
// searchable file back to its temporary name .kestrune-searchable-*.tmp and
// the original back to NAME, the same file as before.
#include "cli/ocr_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/output.h"
#include "cli/rename_failure.h"
#include "files/file_system.h"
#include "journal/journal.h"
#include "files/new_file.h"
#include "texts/command_line_texts.h"
#include "texts/texts.h"

namespace cli {
namespace {

// The journal of the command line, as rename's (cli/rename_plan.h).
void PrintJournalFailure(const std::string& journal_path) {
  PrintMessageUtf8("Error", files::JournalFailureTextUtf8(journal_path));
}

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
  const std::string base = FolderPart(path) + ".kestrune-original-";
  for (int number = 1; number < 1000; ++number) {
    const std::string candidate =
        base + (number == 1 ? std::string() : std::to_string(number) + "-") + NamePart(path) + ".orig";
    if (!files::EntryExists(candidate)) return candidate;
  }
  return {};
}

}  // namespace

bool ReplaceWithSearchable(const std::string& path, const std::string& original, const std::string& searchable) {
  if (!StillHolds(path, original)) {
    PrintPathMessageUtf8(path, "Error", texts::ChangedWhileRead().Utf8());
    return false;
  }
  int error = 0;
  const std::string temporary = files::WriteTemporaryBeside(path, searchable, error, ".kestrune-searchable-");
  if (temporary.empty()) {
    PrintPathMessageUtf8(path, "Error", texts::CannotWriteUtf8(RenameFailureReason(error)));
    return false;
  }
  const std::string backup = BackupName(path);
  const std::string journal_path = files::kJournalFileName;
  files::JournalBatch batch(journal_path, "ocr");
  const auto kept = backup.empty() ? files::JournalBatch::Outcome::kFailed
                                   : batch.RecordMove(path, backup, [&] {
                                       return ::link(path.c_str(), backup.c_str()) == 0;
                                     });
  error = errno;
  if (kept != files::JournalBatch::Outcome::kRenamed) {
    ::unlink(temporary.c_str());
    batch.End();
    if (kept == files::JournalBatch::Outcome::kNotRecorded) {
      PrintJournalFailure(journal_path);
    } else {
      PrintPathMessageUtf8(path, "Error", texts::OriginalNotKept().Utf8({RenameFailureReason(error)}));
    }
    return false;
  }
  files::SyncFolderOf(path);
  const auto placed = batch.RecordMove(temporary, path, [&] { return ::rename(temporary.c_str(), path.c_str()) == 0; });
  error = errno;
  files::SyncFolderOf(path);
  batch.End();
  if (placed != files::JournalBatch::Outcome::kRenamed) {
    // The original is still NAME: its second name and the new file go.
    ::unlink(temporary.c_str());
    ::unlink(backup.c_str());
    if (placed == files::JournalBatch::Outcome::kNotRecorded) {
      PrintJournalFailure(journal_path);
    } else {
      PrintPathMessageUtf8(path, "Error", texts::NotReplaced().Utf8({RenameFailureReason(error)}));
    }
    return false;
  }
  PrintPathPair(path, backup);
  return true;
}

}  // namespace cli
