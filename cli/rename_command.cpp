// kestrune-cli rename: generation over every document, then the window's
// rename execution over every row, without the question and never
// replacing a file. Before the first renaming, the names that will fail for
// certain (shared by two documents, taken in the folder, not a name the file
// system holds) are listed on stderr; every renaming is written to the
// journal before it happens.
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/name_rows.h"
#include "cli/rename_plan.h"
#include "encoding/cp932.h"
#include "files/file_system.h"
#include "journal/journal.h"
#include "name_check/name_check.h"
#include "files/rename_file.h"

namespace cli {
namespace {

// "確認: N 件の新しい名前が重複しているか、既に使われています。", then
// "CURRENT: 確認: NEW (REASON)" for each document concerned.
void PrintNameProblems(const std::vector<PlannedRename>& plans, const std::string& folder, Encoding encoding) {
  std::vector<files::PlannedName> planned;
  for (const PlannedRename& plan : plans) planned.push_back(plan.ForCheck());
  const std::vector<files::NameProblem> problems =
      files::CheckNewNames(planned, files::ReadFolderEntries(folder, planned));
  const std::size_t count = files::CountProblems(problems);
  if (count == 0) return;
  PrintMessageUtf8("確認", files::NameProblemsHeadlineUtf8(count));
  for (std::size_t index = 0; index < plans.size(); ++index) {
    if (problems[index] == files::NameProblem::kNone) continue;
    PrintDocumentMessageUtf8(plans[index].current_output, encoding, "確認",
                             encoding::Cp932ToUtf8(plans[index].new_cp932).text + " (" +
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
  PrintNameProblems(plans, folder, encoding);

  // The list texts of the documents whose real names are not the plain form
  // of their texts (raw Shift_JIS bytes, 〜, a backslash): a new name equal to
  // one of them is taken, though the file system would take it as another
  // name and leave two entries of one text.
  std::set<std::string> shown_by_other_entries;
  for (const PlannedRename& plan : plans) {
    if (files::NativePathForNewName(plan.current_cp932) != plan.current_native) {
      shown_by_other_entries.insert(plan.current_cp932);
    }
  }

  files::JournalBatch journal(JournalPath(), "rename");
  for (const PlannedRename& plan : plans) {
    if (options.dry_run) {
      PrintNamePair(plan.current_output, plan.new_output, encoding);
      continue;
    }
    // Requested for every row, also when both names are equal; the file
    // system's answer is handled like any other.
    const bool own_name = plan.OwnName();
    const bool taken = !own_name && shown_by_other_entries.count(plan.new_cp932) > 0;
    bool renamed = false;
    if (plan.representable && !taken) {
      if (own_name) {
        renamed = files::RenameWithoutReplacing(plan.current_path, plan.current_path);
      } else {
        const files::JournalBatch::Outcome outcome = journal.Rename(plan.current_path, plan.new_path);
        if (outcome == files::JournalBatch::Outcome::kNotRecorded) {
          // No renaming without its record: the run stops here.
          PrintJournalFailure(JournalPath());
          return kExitFailed;
        }
        renamed = outcome == files::JournalBatch::Outcome::kRenamed;
      }
    }
    if (renamed) {
      if (!own_name) shown_by_other_entries.erase(plan.current_cp932);
      PrintNamePair(plan.current_output, plan.new_output, encoding);
    } else {
      // A name that is no CP932 text, or one that is taken, was never handed
      // to the file system.
      const int error = !plan.representable ? EILSEQ : taken ? EEXIST : errno;
      any_failed = true;
      PrintRenameFailure(plan.current_output, encoding, plan.current_path, plan.new_path, error);
    }
  }
  journal.End();
  return any_failed ? kExitFailed : kExitDone;
}

}  // namespace cli
