// The rename journal, kestrune_history.txt in the start folder beside
// kestrune.ini: every renaming of the window and of the command line
// (rename, watch) is written there before it happens and marked after, so
// that it can be taken back, also after the program was killed in the middle
// of a batch.
//
// The file is UTF-8 text, one record a line, its fields separated by tabs
// (lines that start with '#' are remarks):
//
//   batch  ID  TIME  ORIGIN [TAKES-BACK]   a batch begins (ORIGIN: window, rename, watch, undo;
//                                          an undo batch names the batch it takes back)
//   move   ID  N  OLD  NEW                 renaming N of batch ID is about to happen
//   done   ID  N                           it happened
//   failed ID  N                           it did not
//   end    ID                              the batch is over
//
// OLD and NEW are full native paths. Any byte may stand in a Linux path, so
// in them '%', tab, line feed, carriage return, the other control bytes and
// every byte that is not part of UTF-8 are written %XX (two upper-case hex
// digits); everything else stands as it is. A move without its done or
// failed (the program ended between the two) counts as done when NEW exists
// and OLD does not. An undo batch numbers its moves as the batch it takes
// back does.
//
// Writing: a move record is flushed to the disk (fflush and fsync) before
// its renaming; a journal that cannot be written stops the batch before its
// next renaming. Each batch holds the journal locked from its first record to
// its end, or until it lets it go for a while (Release), so that two programs
// never write at once; the records name their batch, so batches may follow
// one another in parts. When a batch
// begins, a journal of kJournalBatches batches or more is cut to the newest
// ones (written whole to a temporary file that then replaces it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace files {

inline constexpr const char* kJournalFileName = "kestrune_history.txt";
// The batches the journal keeps, the one that begins included.
inline constexpr std::size_t kJournalBatches = 100;

// "履歴ファイル PATH に書き込めません。" in UTF-8, the journal's path made
// absolute.
std::string JournalFailureTextUtf8(const std::string& journal_path);

// A path as a field of the journal, and back (false for a field that is not
// one written by PathField).
std::string PathField(std::string_view native_path);
bool ReadPathField(std::string_view field, std::string& native_path);

class JournalFile;
struct UndoItem;
struct UndoPlan;
enum class UndoOutcome : int;
// Called after each file an undo took back (or did not), with errno for
// kFailed; returns false to stop there.
using UndoReport = std::function<bool(const UndoItem&, UndoOutcome, int error)>;

// One batch of renamings. Nothing is written until its first renaming, so a
// batch that renames nothing leaves no trace.
class JournalBatch {
 public:
  // journal_path: a native path; origin: "window", "rename" or "watch".
  JournalBatch(std::string journal_path, std::string origin);
  ~JournalBatch();  // without End, the batch stays open in the journal, as after a crash
  JournalBatch(const JournalBatch&) = delete;
  JournalBatch& operator=(const JournalBatch&) = delete;

  enum class Outcome {
    kRenamed,
    kFailed,       // the file system refused it; errno tells why
    kNotRecorded,  // the journal could not be written: nothing was renamed, and the batch must stop
  };
  // Records the renaming (both paths made absolute), renames without
  // replacing (RenameWithoutReplacing), records what came of it.
  Outcome Rename(const std::string& old_path, const std::string& new_path);

  // Writes the end of the batch (when it wrote anything) and lets the
  // journal go.
  void End();

  // Lets the journal go until the next renaming of the batch, so that other
  // programs may write to it meanwhile: before anything that may wait for
  // the user (a message box).
  void Release();

 private:
  friend bool TakeBack(const std::string& journal_path, const UndoPlan& plan, const UndoReport& report);
  bool Begin(std::string_view takes_back);
  // The journal held again for a batch that has begun.
  bool Reacquire();
  // Begin, handing out the journal's text as it was read under the lock.
  bool BeginReading(std::string_view takes_back, std::string* text_out);
  Outcome RenameNumbered(const std::string& old_path, const std::string& new_path, std::uint64_t number,
                         bool back);

  std::string m_path;
  std::string m_origin;
  std::unique_ptr<JournalFile> m_file;
  std::uint64_t m_id = 0;
  std::uint64_t m_moves = 0;
  bool m_failed = false;
};

// What the next undo would take back: the files of the newest batch that is
// not taken back yet, in the order they go back (the batch's last renaming
// first).
struct UndoItem {
  std::uint64_t number = 0;  // the renaming's N in its batch
  std::string new_path;      // where the file is now
  std::string old_path;      // where it goes back
};

struct UndoPlan {
  std::uint64_t batch = 0;  // 0: nothing to take back
  std::vector<UndoItem> items;
};

// Reads the journal (a missing one holds nothing). A batch is taken back
// once an undo batch for it has ended; an undo that ended early (killed,
// cancelled, the journal full) leaves the rest of its batch to the next
// undo. Batches in which no renaming happened, and undo batches, are passed
// over.
UndoPlan PlanUndo(const std::string& journal_path);

enum class UndoOutcome : int {
  kRenamed,
  kGone,         // no file at the new path any more: renamed or removed since; left alone
  kFailed,       // the file system refused it (the old name is taken, ...); errno tells why
  kNotRecorded,  // the journal could not be written: nothing more is renamed
};

// Takes batch `plan.batch` back, as the journal now tells it (read again
// while it is locked, so nothing is taken back twice): each file from its new
// path to its old one, never replacing a file, recorded as an undo batch.
// `report` is called after each file; when it returns false the undo stops
// there and the rest stays for the next one. Returns false when the journal
// could not be written.
bool TakeBack(const std::string& journal_path, const UndoPlan& plan, const UndoReport& report);

// Tests only: called after each move record is on the disk and before its
// renaming, where a program can be killed; a test throws from it to leave
// the journal as such a program would.
void SetAfterMoveRecordHookForTesting(std::function<void()> hook);

}  // namespace files
