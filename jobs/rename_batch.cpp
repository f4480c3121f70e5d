/*
 * Prepares the names to try, checks a whole batch against its folder, and renames row by row
 * through the journal. A RenameBatch starts with a count of the listed texts that do not lead to
 * their entries' real names; Rename refuses a new name while its count is above zero, and lowers
 * the count when such an entry moves away. The order of rows therefore matters: an earlier one can
 * free a text for a later one.
 */
#include "jobs/rename_batch.h"

#include <cerrno>
#include <utility>

#include "files/file_system.h"
#include "files/rename_file.h"
#include "rules/name_generation.h"

namespace jobs {
namespace {

// The last component of a native path.
std::string NativeName(const std::string& native_path) {
  const std::size_t separator = native_path.find_last_of(files::kNativeSeparators);
  return separator == std::string::npos ? native_path : native_path.substr(separator + 1);
}

// Whether the row's real name is not the plain form of its text (an empty
// path, a text that several entries show, counts as such).
bool IsIrregular(const RenameRow& row) {
  return row.current_path.empty() || files::NativePathForNewName(row.current_cp932) != NativeName(row.current_path);
}

}  // namespace

std::string NewNameAsTried(std::string typed_cp932, const std::string& native_folder, bool* changed) {
  std::string name = std::move(typed_cp932);
  // The extension goes on before the fitting, so that its bytes are counted too; added afterwards,
  // it could make a fitted name too long again.
  bool appended = rules::AppendPdfExtensionIfMissing(name);
  std::string fitted = files::FitNameToFileSystem(name, native_folder);
  if (fitted != name) {
    name = std::move(fitted);
    appended = true;
  }
  if (changed != nullptr) *changed = appended;
  return name;
}

std::vector<files::NameProblem> CheckBatch(std::span<const RenameRow> rows, const std::string& native_folder) {
  std::vector<files::PlannedName> planned;
  planned.reserve(rows.size());
  for (const RenameRow& row : rows) {
    // The current name reaches the listed entry itself.
    const std::string current_native = row.current_path.empty() ? std::string() : NativeName(row.current_path);
    // A row that keeps its name is planned under its entry's real name, since the form derived
    // from the text may differ from it.
    planned.push_back(files::PlannedName{current_native, row.current_cp932,
                                         row.OwnName() ? current_native : files::NativePathForNewName(row.new_cp932),
                                         row.new_cp932});
  }
  return files::CheckNewNames(planned, files::ReadFolderEntries(native_folder, planned));
}

RenameBatch::RenameBatch(std::string journal_path, std::string origin, std::span<const RenameRow> listed)
    : m_journal(std::move(journal_path), std::move(origin)) {
  for (const RenameRow& row : listed) {
    // Two such entries showing one text give a count of 2, and both must be renamed away before
    // that text can be taken.
    if (IsIrregular(row)) ++m_irregular[row.current_cp932];
  }
}

RowOutcome RenameBatch::Rename(const RenameRow& row) {
  if (!row.representable) return {RenameOutcome::kNotRepresentable, EILSEQ};
  if (row.OwnName()) {
    // Requested also when both names are equal; the file system's answer is
    // handled like any other.
    if (files::RenameWithoutReplacing(row.current_path, row.current_path)) return {RenameOutcome::kRenamed, 0};
    return {RenameOutcome::kFailed, errno};
  }
  // Rows keeping their own name have returned above, so an irregular entry is not refused because
  // of its own count.
  const auto shown = m_irregular.find(row.new_cp932);
  if (shown != m_irregular.end() && shown->second > 0) return {RenameOutcome::kTaken, EEXIST};
  switch (m_journal.Rename(row.current_path, row.new_path)) {
    case files::JournalBatch::Outcome::kRenamed: break;
    case files::JournalBatch::Outcome::kFailed: return {RenameOutcome::kFailed, errno};
    case files::JournalBatch::Outcome::kNotRecorded: return {RenameOutcome::kNotRecorded, 0};
  }
  // Reached only after a recorded rename, so a failed one leaves the text blocked. A row without a
  // path names no single entry and lowers nothing.
  if (!row.current_path.empty() && IsIrregular(row)) {
    const auto left = m_irregular.find(row.current_cp932);
    if (left != m_irregular.end() && left->second > 0) --left->second;
  }
  return {RenameOutcome::kRenamed, 0};
}

bool RunRenameBatch(RenameBatch& batch, std::span<const RenameRow> rows, std::span<const files::NameProblem> skipped,
                    const BatchHooks& hooks) {
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (hooks.cancelled && hooks.cancelled()) break;
    // `skipped` is either empty or holds a verdict for every row, matched by index.
    if (!skipped.empty() && skipped[index] != files::NameProblem::kNone) {
      if (hooks.passed_over) hooks.passed_over(index);
      continue;
    }
    if (hooks.before_row) hooks.before_row(index);
    const RowOutcome outcome = batch.Rename(rows[index]);
    if (hooks.after_row) hooks.after_row(index, outcome);
    // The row's outcome has already been reported by now. A cancel, by contrast, leaves the loop
    // and returns true.
    if (outcome.outcome == RenameOutcome::kNotRecorded) return false;
  }
  return true;
}

}  // namespace jobs
