// kestrune-cli undo: takes back the newest batch of renamings in the
// journal ./kestrune_history.txt that is not taken back yet, its last
// renaming first, never replacing a file. "NEW<TAB>OLD" for each file that
// went back; --dry-run prints the plan and changes nothing.
#include <cerrno>
#include <string>

#include "cli/commands.h"
#include "cli/rename_failure.h"
#include "cli/rename_plan.h"
#include "files/file_system.h"
#include "files/journal.h"
#include "files/rename_file.h"

namespace cli {
namespace {

constexpr const char* kGone = "ファイルが見つかりません";

void PrintUndoFailure(const files::UndoItem& item, files::UndoOutcome outcome, int error) {
  if (outcome == files::UndoOutcome::kGone) {
    // Renamed again or removed outside kestrune: not looked for.
    PrintPathMessageUtf8(item.new_path, "Error",
                         files::RenameFailureTextUtf8(item.new_path, item.old_path) + " (" + kGone + ")");
  } else {
    PrintPathMessageUtf8(item.new_path, "Error",
                         files::RenameFailureTextUtf8(item.new_path, item.old_path) + " (" +
                             RenameFailureReason(error) + ")");
  }
}

}  // namespace

int RunUndo(const Options& options) {
  const std::string journal_path = JournalPath();
  const files::UndoPlan plan = files::PlanUndo(journal_path);
  if (plan.batch == 0) {
    PrintMessageUtf8("確認", "元に戻すリネームはありません。");
    return kExitFailed;
  }
  bool any_failed = false;
  if (options.dry_run) {
    // What the undo would do, as far as the files tell now.
    for (const files::UndoItem& item : plan.items) {
      if (!files::EntryExists(item.new_path)) {
        PrintUndoFailure(item, files::UndoOutcome::kGone, ENOENT);
        any_failed = true;
      } else if (files::EntryExists(item.old_path)) {
        PrintUndoFailure(item, files::UndoOutcome::kFailed, EEXIST);
        any_failed = true;
      } else {
        PrintPathPair(item.new_path, item.old_path);
      }
    }
    return any_failed ? kExitFailed : kExitDone;
  }
  const bool recorded =
      files::TakeBack(journal_path, plan, [&](const files::UndoItem& item, files::UndoOutcome outcome, int error) {
        if (outcome == files::UndoOutcome::kRenamed) {
          PrintPathPair(item.new_path, item.old_path);
        } else if (outcome != files::UndoOutcome::kNotRecorded) {
          PrintUndoFailure(item, outcome, error);
          any_failed = true;
        }
        return true;
      });
  if (!recorded) {
    PrintJournalFailure(journal_path);
    return kExitFailed;
  }
  return any_failed ? kExitFailed : kExitDone;
}

}  // namespace cli
