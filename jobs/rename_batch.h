// The rename batch, the one job behind the window's button 1005,
// `kestrune-cli rename` and the watched folder: the new names as they are
// tried (".pdf" added, fitted to the file system), the look at the whole
// batch before its first renaming, then each row renamed in its order and
// written to the journal, one outcome per row. A row that keeps its name is
// passed to the file system too (without a record), and its answer taken as
// it comes. The front ends build the rows' paths and show the outcomes.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "name_check/name_check.h"

namespace jobs {

// One row of a batch.
struct RenameRow {
  std::string current_cp932;  // the current name as the list shows it
  std::string current_path;   // native; empty when the list text names no one entry
  std::string new_cp932;      // the new name as tried (NewNameAsTried); the current name to keep it
  std::string new_path;       // native
  // Whether the new name can be given to the file system as it stands: CP932
  // text throughout.
  bool representable = true;

  bool OwnName() const { return new_cp932 == current_cp932; }
};

// A name typed or generated as the batch tries it: ".pdf" appended when
// ".PDF" is nowhere in it (ASCII letters upper-cased), then cut before its
// extension until it fits the file system in `native_folder`
// (files::FitNameToFileSystem). `changed`: whether that differs from `typed`.
std::string NewNameAsTried(std::string typed_cp932, const std::string& native_folder, bool* changed = nullptr);

// The look before the batch (name_check/name_check.h) at the rows in the
// folder: one verdict per row.
std::vector<files::NameProblem> CheckBatch(std::span<const RenameRow> rows, const std::string& native_folder);

enum class RenameOutcome {
  kRenamed,
  kNotRepresentable,  // never given to the file system
  kTaken,             // shown by another entry (see RenameBatch), never given to the file system
  kFailed,            // the file system refused it; `error` tells why
  kNotRecorded,       // the journal could not be written: nothing was renamed, and the batch stops
};

struct RowOutcome {
  RenameOutcome outcome = RenameOutcome::kFailed;
  int error = 0;  // errno: EILSEQ for kNotRepresentable, EEXIST for kTaken, the system's for kFailed
};

class RenameBatch {
 public:
  // journal_path, origin: as files::JournalBatch takes them. `listed`: the
  // documents the folder's list shows (the rows of the batch among them),
  // for the rule below.
  RenameBatch(std::string journal_path, std::string origin, std::span<const RenameRow> listed);

  // Renames one row. A new name that another listed entry shows, one whose
  // real name is not the plain form of its text (raw Shift_JIS bytes, 〜, a
  // backslash on Linux), is taken: the file system would take it as another
  // name and leave two entries of one text, neither reachable from the list.
  // Once such an entry is renamed away its text is free.
  RowOutcome Rename(const RenameRow& row);

  // See files::JournalBatch: lets the journal go until the next record
  // (before a message box), and ends the batch.
  void Release() { m_journal.Release(); }
  void End() { m_journal.End(); }

 private:
  files::JournalBatch m_journal;
  // Texts shown by entries whose real names they do not lead to, and how
  // many such entries show each.
  std::map<std::string, std::size_t> m_irregular;
};

struct BatchHooks {
  // Looked at before each row; true stops the batch there.
  std::function<bool()> cancelled;
  // For a row that `skipped` flags, when the batch reaches it.
  std::function<void(std::size_t index)> passed_over;
  // Before a row is tried.
  std::function<void(std::size_t index)> before_row;
  // After a row was tried.
  std::function<void(std::size_t index, const RowOutcome& outcome)> after_row;
};

// Renames the rows in their order, passing over those `skipped` flags (the
// window's answer to the look before the batch; empty: none). Stops after a
// row whose renaming could not be recorded, and returns false then; the
// batch is not ended (the caller ends it, or leaves it open).
bool RunRenameBatch(RenameBatch& batch, std::span<const RenameRow> rows, std::span<const files::NameProblem> skipped,
                    const BatchHooks& hooks);

}  // namespace jobs
