// The rename journal, kestrune_history.txt in the start folder beside
// kestrune.ini: every renaming of the window and of the command line
// (rename, watch) is written there before it happens and marked after, so
// that it can be taken back, also after the program was killed in the middle
// of a batch.
//
// The file is UTF-8 text, one record a line, its fields separated by tabs
// (lines that start with '#' are remarks):
//
//   batch   ID TIME ORIGIN TAKES-BACK FOLDER DEV INO   a batch begins (ORIGIN: window, rename, watch,
//                                                      ocr, window-ocr, undo; TAKES-BACK: the batch an
//                                                      undo takes back, else 0; FOLDER DEV INO: the
//                                                      folder of the journal, its path and identity)
//   move    ID N OLD NEW [FILE]    renaming N of batch ID is about to happen (FILE: the file before it)
//   done    ID N [FILE]            it happened (FILE: the file after it)
//   failed  ID N                   it did not
//   skipped ID N                   an undo left renaming N where it is (gone, changed, not a file of
//                                  its batch's folder)
//   content ID N SIZE SHA256       the file renaming N moves is one kestrune wrote (the searchable
//                                  copy of a document made searchable in place): SIZE bytes whose
//                                  SHA-256 is SHA256 (64 lower-case hex digits); written with the
//                                  move record
//   end     ID                     the batch is over
//
// FILE is four fields, DEV INO SIZE MTIME (nanoseconds): the identity of the
// renamed file. Journals of earlier versions lack the fields in brackets, the
// folder of a batch and the content records; they read as before.
//
// An undo removes each file with a content record from the name it went
// back to, once the original of its document is back under the file's own
// name, when it still holds exactly the bytes written: kestrune's own copy,
// which nobody has changed. A copy changed since (or one that cannot be
// read) is kept, and said so.
//
// OLD and NEW are full native paths. Any byte may stand in a Linux path, so
// in them '%', tab, line feed, carriage return, the other control bytes and
// every byte that is not part of UTF-8 are written %XX (two upper-case hex
// digits); everything else stands as it is. A move without its done or
// failed (the program ended between the two) counts as done when NEW exists
// and OLD does not. An undo batch numbers its moves as the batch it takes
// back does. A record names the batch whose batch record came last before it
// with that ID.
//
// Writing: a record is appended whole or not at all (a short write is cut
// back), and a journal that ends in half a line is cut back to its last
// whole line before a batch begins. A move record is on the disk (fsync)
// before its renaming; a journal that cannot be written stops the
// batch before its next renaming. The journal is never opened through a
// link. Each batch holds the journal locked from its first record to its end
// (or lets it go for a while, Release, while the window waits for the user),
// so that two programs never write at once; the records name their batch, so
// batches may follow one another in parts. When a batch begins, a journal
// of kJournalBatches batches or more (undo batches not counted) is cut to the
// newest ones: written whole to a temporary file of a new name, which then
// replaces it when the journal is still the file that was read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

inline constexpr const char* kJournalFileName = "kestrune_history.txt";
// The batches the journal keeps, the one that begins included.
inline constexpr std::size_t kJournalBatches = 100;

// "履歴ファイル PATH に書き込めません。" in UTF-8, the journal's path made
// absolute; "履歴ファイル PATH はシンボリックリンクのため使えません。" when
// the journal is a link.
std::string JournalFailureTextUtf8(const std::string& journal_path);

// A path as a field of the journal, and back (false for a field that is not
// one written by PathField).
std::string PathField(std::string_view native_path);
bool ReadPathField(std::string_view field, std::string& native_path);

// What tells a file from another: its device and inode (volume and file
// index on Windows), size and modification time.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The bytes of a file kestrune wrote, as the journal keeps them: their
// count and their SHA-256 (encoding/sha256.h), lower-case hex.
struct WrittenContent {
  std::uint64_t size = 0;
  std::string sha256;
  bool operator==(const WrittenContent&) const = default;
};

// The content of `bytes`.
WrittenContent ContentOf(std::string_view bytes);

class JournalFile;
namespace journal_native {
struct JournalText;
}
struct UndoItem;
struct UndoPlan;
enum class UndoOutcome : int;
// Lets the journal go until the undo's next record: for a report that waits
// for the user (a message box).
using ReleaseJournal = std::function<void()>;
// Called after each file an undo took back (or did not), with errno for
// kFailed; returns false to stop there.
using UndoReport = std::function<bool(const UndoItem&, UndoOutcome, int error, const ReleaseJournal& release)>;
// Called for each file kestrune wrote (a content record) that the undo took
// back, once its document's original is back: `removed`, or kept since it
// no longer holds the bytes written (or cannot be read).
using WrittenCopyReport = std::function<void(const std::string& path, bool removed)>;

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
  // Records a renaming that `act` performs instead (journal/journal_replace.cpp):
  // a document replaced in place, its original linked to a backup name and
  // the new file renamed over it; an undo takes both back as renamings.
  // `written`: the file moved is one kestrune wrote with that content, which
  // an undo removes once it is back at `old_path` unchanged.
  Outcome RecordMove(const std::string& old_path, const std::string& new_path, const std::function<bool()>& act,
                     const std::optional<WrittenContent>& written = std::nullopt);

  // Writes the end of the batch (when it wrote anything) and lets the
  // journal go.
  void End();

  // Lets the journal go until the next record of the batch, so that other
  // programs may write to it meanwhile: before anything that may wait for
  // the user (a message box).
  void Release();

 private:
  friend bool TakeBack(const std::string& journal_path, const UndoPlan& plan, const UndoReport& report,
                       const WrittenCopyReport& copies);
  // The journal held (and read, when `text` is given) before the first record.
  bool Acquire(journal_native::JournalText* text);
  // The batch record, written before the batch's first record.
  bool Start();
  // The journal held and the batch begun, for a record.
  bool Ready();
  // Records a move and its outcome around `rename`.
  Outcome Record(const std::string& old_path, const std::string& new_path, std::uint64_t number,
                 const std::function<bool()>& rename, const std::optional<WrittenContent>& written = std::nullopt);
  bool WriteRecord(const std::string& record, bool sync);

  std::string m_path;
  std::string m_origin;
  std::string m_takes_back = "0";
  std::unique_ptr<JournalFile> m_file;
  std::uint64_t m_id = 0;  // 0 until the batch record is written
  std::uint64_t m_moves = 0;
  bool m_failed = false;
};

// Tests only: called after each move record is on the disk and before its
// renaming, where a program can be killed; a test throws from it to leave
// the journal as such a program would.
void SetAfterMoveRecordHookForTesting(std::function<void()> hook);

}  // namespace files
