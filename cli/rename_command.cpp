// kestrune-cli rename: generation over every document, then the window's
// rename execution over every row, without the question and never
// replacing a file. Before the first renaming, the names that will fail for
// certain (shared by two documents, taken in the folder, not a name the file
// system holds) are listed on stderr; every renaming is written to the
// journal before it happens.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/name_rows.h"
#include "cli/rename_plan.h"
#include "encoding/cp932.h"
#include "jobs/rename_batch.h"
#include "name_check/name_check.h"
#include "texts/texts.h"

namespace cli {
namespace {

// "確認: N 件の新しい名前が重複しているか、既に使われています。", then
// "CURRENT: 確認: NEW (REASON)" for each document concerned.
void PrintNameProblems(const std::vector<PlannedRename>& plans, const std::vector<jobs::RenameRow>& rows,
                       const std::string& folder, Encoding encoding) {
  const std::vector<files::NameProblem> problems = jobs::CheckBatch(rows, folder);
  const std::size_t count = files::CountProblems(problems);
  if (count == 0) return;
  PrintMessageUtf8(texts::Confirm().Utf8(), files::NameProblemsHeadlineUtf8(count));
  for (std::size_t index = 0; index < plans.size(); ++index) {
    if (problems[index] == files::NameProblem::kNone) continue;
    PrintDocumentMessageUtf8(plans[index].current_output, encoding, texts::Confirm().Utf8(),
                             encoding::Cp932ToUtf8(rows[index].new_cp932).text + " (" +
                                 std::string(files::NameProblemTextUtf8(problems[index])) + ")");
  }
}

}  // namespace

int RunRename(const Options& options) {
  const Encoding encoding = options.raw ? Encoding::kRaw : Encoding::kUtf8;
  const std::string& folder = options.operands[0];
  std::vector<PlannedRename> plans;
  // A document that could not be read fails the run (it keeps its name
  // when it was not loaded).
  bool any_failed = false;
  const bool rules_read = GenerateNames(options, [&](const NamedDocument& row) {
    any_failed = any_failed || !row.read;
    plans.push_back(Plan(row, folder, encoding));
  });
  if (!rules_read) return kExitFailed;
  std::vector<jobs::RenameRow> rows;
  rows.reserve(plans.size());
  for (const PlannedRename& plan : plans) rows.push_back(plan.row);
  PrintNameProblems(plans, rows, folder, encoding);

  if (options.dry_run) {
    for (const PlannedRename& plan : plans) PrintNamePair(plan.current_output, plan.new_output, encoding);
    return any_failed ? kExitFailed : kExitDone;
  }
  // Every document of the folder is a row of the batch: the batch knows
  // which texts other entries show.
  jobs::RenameBatch batch(JournalPath(), "rename", rows);
  jobs::BatchHooks hooks;
  hooks.after_row = [&](std::size_t index, const jobs::RowOutcome& outcome) {
    const PlannedRename& plan = plans[index];
    switch (outcome.outcome) {
      case jobs::RenameOutcome::kRenamed: PrintNamePair(plan.current_output, plan.new_output, encoding); break;
      case jobs::RenameOutcome::kNotRecorded: PrintJournalFailure(JournalPath()); break;
      case jobs::RenameOutcome::kNotRepresentable:
      case jobs::RenameOutcome::kTaken:
      case jobs::RenameOutcome::kFailed:
        any_failed = true;
        PrintRenameFailure(plan.current_output, encoding, plan.row.current_path, plan.row.new_path, outcome.error);
        break;
    }
  };
  // No renaming without its record: the run stops at the first that could
  // not be written.
  if (!jobs::RunRenameBatch(batch, rows, {}, hooks)) return kExitFailed;
  batch.End();
  return any_failed ? kExitFailed : kExitDone;
}

}  // namespace cli
