// The undo of the rename journal (journal/journal.h tells its records): the
// newest batch not taken back yet, a look at its files for a dry run, and
// its taking back as a batch of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal.h"

namespace files {

// What the next undo would take back: the files of the newest batch that is
// not taken back yet, in the order they go back (the batch's last renaming
// first).
struct UndoItem {
  std::uint64_t number = 0;  // the renaming's N in its batch
  std::string new_path;      // where the file is now
  std::string old_path;      // where it goes back
  bool identified = false;   // whether the journal has the file's identity after its renaming
  FileIdentity identity;
  // A file kestrune wrote (the searchable copy of a document made searchable
  // in place), removed from `old_path` once its document's original is back
  // at `new_path` (journal/journal.h).
  std::optional<WrittenContent> written;
};

enum class UndoRefusal {
  kNone,
  kJournalIsLink,     // the journal is a link, and is not read
  kWrittenElsewhere,  // the batch was written in another folder (its journal copied or moved since)
};

struct UndoPlan {
  std::uint64_t batch = 0;  // 0: nothing to take back
  std::string origin;       // the batch's ORIGIN: window, rename, watch, ocr, window-ocr
  std::vector<UndoItem> items;
  std::string folder;  // the folder the batch renamed in, ending with its separator
  UndoRefusal refusal = UndoRefusal::kNone;
  std::vector<std::uint64_t> unreadable_lines;  // lines of the journal that are no record (1 the first)
};

// Reads the journal (a missing one holds nothing). A batch is taken back
// once an undo batch for it has ended; an undo that ended early (killed,
// cancelled, the journal full) leaves the rest of its batch to the next
// undo. Batches in which no renaming happened, and undo batches, are passed
// over. When the newest batch to take back was written in another folder,
// the plan names it, holds no item and says so.
UndoPlan PlanUndo(const std::string& journal_path);

// "履歴ファイル PATH は別のフォルダで書かれたため、そのリネームは元に戻せません。"
// and "履歴ファイル PATH の N 行目を読めないため、飛ばしました。" in UTF-8.
std::string WrittenElsewhereTextUtf8(const std::string& journal_path);
std::string UnreadableLineTextUtf8(const std::string& journal_path, std::uint64_t line);

enum class UndoOutcome : int {
  kRenamed,
  kGone,         // no file at the new path any more: renamed or removed since; left alone
  kChanged,      // another file holds the new path, or the file was changed since; left alone
  kNotOfFolder,  // not a move between two regular files of the batch's folder reached without a link
  kFailed,       // the file system refused it (the old name is taken, ...); errno tells why
  kNotRecorded,  // the journal could not be written: nothing more is renamed
};

// The reason of kChanged and kNotOfFolder in UTF-8, for the failure text.
const char* UndoOutcomeReasonUtf8(UndoOutcome outcome);

// What taking back each item of a plan meets now, as far as the files tell
// (kRenamed: it would go back), for a dry run.
class UndoLook {
 public:
  explicit UndoLook(const UndoPlan& plan);
  ~UndoLook();
  UndoOutcome Look(const UndoItem& item, int& error) const;

  struct Seen {
    UndoOutcome outcome;
    int error;
  };
  // Look for every item of the plan, in its order; a plan of many files is
  // looked at on a few threads (each look is two calls into the system).
  std::vector<Seen> LookAtAll(const std::vector<UndoItem>& items) const;

 private:
  struct Folder;
  std::unique_ptr<Folder> m_folder;
  std::string m_folder_path;
};

// Takes batch `plan.batch` back, as the journal now tells it (read again
// while it is locked, so nothing is taken back twice): each file from its new
// path to its old one, never replacing a file, when it is still the file
// that was renamed and both are entries of the batch's folder; recorded as an
// undo batch, which ends also when files could not go back (they count as
// taken back). `report` is called after each file; when it returns false
// the undo stops there and the rest stays for the next one. The journal is
// held throughout, but while `report` lets it go. Returns false when the
// journal could not be written.
// Each file kestrune wrote is removed, once the original of its document
// went back to the name it had, when it still holds the bytes written, else
// kept; `copies` hears of each. One whose original did not go back stays.
bool TakeBack(const std::string& journal_path, const UndoPlan& plan, const UndoReport& report,
              const WrittenCopyReport& copies);
inline bool TakeBack(const std::string& journal_path, const UndoPlan& plan, const UndoReport& report) {
  return TakeBack(journal_path, plan, report, {});
}

// A file that an undo took back: the path it went back to and its identity
// there (when the journal has it).
struct TakenBackFile {
  std::string path;
  bool identified = false;
  FileIdentity identity;
};

// Every file that undo batches of the journal took back, oldest first (a
// missing or unreadable journal holds none).
std::vector<TakenBackFile> TakenBackFiles(const std::string& journal_path);

}  // namespace files
