// kestrune-cli undo: takes back the newest batch of renamings in the
// journal ./kestrune_history.txt that is not taken back yet, its last
// renaming first, never replacing a file. "NEW<TAB>OLD" for each file that
// went back; --dry-run prints the plan and changes nothing. The searchable
// copy of a document made searchable in place goes once its original is
// back, unless it was changed since (journal/undo.h).
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/rename_failure.h"
#include "cli/rename_plan.h"
#include "files/file_system.h"
#include "journal/journal.h"
#include "journal/undo.h"
#include "files/rename_file.h"
#include "texts/engine_texts.h"
#include "texts/texts.h"

namespace cli {
namespace {

void PrintUndoFailure(const files::UndoItem& item, files::UndoOutcome outcome, int error) {
  // A file gone (renamed again or removed outside kestrune) is not looked
  // for; one changed since, or not of the batch's folder, is left alone.
  const std::string reason = outcome == files::UndoOutcome::kFailed ? RenameFailureReason(error)
                                                                     : files::UndoOutcomeReasonUtf8(outcome);
  PrintPathLineUtf8(item.new_path, RenameFailureLine(item.new_path, item.old_path, reason));
}

}  // namespace

int RunUndo(const Options& options) {
  const std::string journal_path = JournalPath();
  const files::UndoPlan plan = files::PlanUndo(journal_path);
  for (const std::uint64_t line : plan.unreadable_lines) {
    PrintMessageUtf8(texts::Confirm().Utf8(), files::UnreadableLineTextUtf8(journal_path, line));
  }
  if (plan.refusal == files::UndoRefusal::kJournalIsLink) {
    PrintJournalFailure(journal_path);
    return kExitFailed;
  }
  if (plan.refusal == files::UndoRefusal::kWrittenElsewhere) {
    PrintMessageUtf8(texts::Confirm().Utf8(), files::WrittenElsewhereTextUtf8(journal_path));
    return kExitFailed;
  }
  if (plan.batch == 0) {
    PrintMessageUtf8(texts::Confirm().Utf8(), texts::NothingToUndo().Utf8());
    return kExitFailed;
  }
  bool any_failed = false;
  if (options.dry_run) {
    // What the undo would do, as far as the files tell now.
    const std::vector<files::UndoLook::Seen> seen = files::UndoLook(plan).LookAtAll(plan.items);
    for (std::size_t index = 0; index < plan.items.size(); ++index) {
      const files::UndoItem& item = plan.items[index];
      if (seen[index].outcome == files::UndoOutcome::kRenamed) {
        PrintPathPair(item.new_path, item.old_path);
      } else {
        PrintUndoFailure(item, seen[index].outcome, seen[index].error);
        any_failed = true;
      }
    }
    return any_failed ? kExitFailed : kExitDone;
  }
  // The journal stays held to the end: nothing here waits for the user.
  const bool recorded = files::TakeBack(
      journal_path, plan,
      [&](const files::UndoItem& item, files::UndoOutcome outcome, int error, const files::ReleaseJournal&) {
        if (outcome == files::UndoOutcome::kRenamed) {
          PrintPathPair(item.new_path, item.old_path);
        } else if (outcome != files::UndoOutcome::kNotRecorded) {
          PrintUndoFailure(item, outcome, error);
          any_failed = true;
        }
        return true;
      },
      [](const std::string& path, bool removed) {
        // A searchable copy changed since ocr wrote it is the user's now.
        if (!removed) PrintPathMessageUtf8(path, texts::Confirm().Utf8(), texts::SearchableCopyKept().Utf8());
      });
  if (!recorded) {
    PrintJournalFailure(journal_path);
    return kExitFailed;
  }
  return any_failed ? kExitFailed : kExitDone;
}

}  // namespace cli
