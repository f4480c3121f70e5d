// Taking back the last renaming in the window: the menu command [ 元に戻す ]
// and Ctrl+Z in the list. The journal names the files of the newest batch
// not yet taken back (a batch of the window's or of the command line's);
// after a question each goes back to its old name, never replacing a file,
// behind the progress window, and the list shows the folder again. A
// searchable copy taken back that was changed since it was written is kept,
// and one box names every such copy.
#include <cstdint>
#include <string>
#include <vector>

#include "window/long_commands/command_progress.h"
#include "window/desktop/desktop.h"
#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "files/file_system.h"
#include "jobs/searchable_document.h"
#include "journal/journal.h"
#include "journal/undo.h"
#include "files/rename_file.h"
#include "texts/engine_texts.h"
#include "texts/texts.h"
#include "texts/window_texts.h"

namespace {

// The journal's own troubles, before anything is taken back: lines that are
// no record (one box for all), a journal written in another folder.
bool ShowJournalNotices(const std::string& journal_path, const files::UndoPlan& plan) {
  const std::string caption = texts::Confirm().Sjis();
  if (!plan.unreadable_lines.empty()) {
    std::string text;
    for (const std::uint64_t line : plan.unreadable_lines) {
      text += (text.empty() ? "" : "\n") + files::UnreadableLineTextUtf8(journal_path, line);
    }
    ShowMessage(encoding::Utf8ToCp932(text).text.c_str(), caption.c_str(), MB_OK);
  }
  if (plan.refusal == files::UndoRefusal::kJournalIsLink) {
    ShowMessage(encoding::Utf8ToCp932(files::JournalFailureTextUtf8(journal_path)).text.c_str(), "Error", MB_OK);
    return false;
  }
  if (plan.refusal == files::UndoRefusal::kWrittenElsewhere) {
    ShowMessage(encoding::Utf8ToCp932(files::WrittenElsewhereTextUtf8(journal_path)).text.c_str(),
                     caption.c_str(), MB_OK);
    return false;
  }
  return true;
}

}  // namespace

void CRenameDlg::OnUndoRename() {
  const std::string journal_path = RenameJournalPath();
  const files::UndoPlan plan = files::PlanUndo(journal_path);
  const std::string caption = texts::Confirm().Sjis();
  if (!ShowJournalNotices(journal_path, plan)) return;
  if (plan.batch == 0) {
    ShowMessage(texts::NothingToUndo().Sjis().c_str(), caption.c_str(), MB_OK);
    return;
  }
  // A batch of [ 文字情報の埋め込み ] (or of ocr) counts its documents, not
  // the two moves of each.
  const std::size_t originals = jobs::OriginalsPutBack(plan);
  const std::string question =
      originals > 0 ? texts::UndoSearchableQuestion().Sjis({std::to_string(originals)})
                    : texts::UndoQuestion().Sjis({std::to_string(plan.items.size())});
  if (ShowMessage(question.c_str(), caption.c_str(), MB_YESNO) == IDNO) return;

  bool recorded;
  std::vector<std::string> kept_copies;  // CP932
  {
    app::CommandProgress progress(*this, texts::TakingBack().Sjis(), plan.items.size());
    recorded = files::TakeBack(
        journal_path, plan,
        [&](const files::UndoItem& item, files::UndoOutcome outcome, int, const files::ReleaseJournal& release) {
          // A file that could not go back (gone, changed since, not of the
          // folder, its old name taken) stays where it is, and says so as a
          // failed renaming does; the journal is let go while the box waits.
          if (outcome != files::UndoOutcome::kRenamed && outcome != files::UndoOutcome::kNotRecorded) {
            release();
            ShowMessage(files::RenameFailureTextCp932(encoding::Utf8ToCp932(item.new_path).text,
                                                      encoding::Utf8ToCp932(item.old_path).text),
                        "Error", MB_OK);
          }
          progress.Step();
          return !progress.Cancelled();
        },
        [&](const std::string& path, bool removed) {
          if (!removed) kept_copies.push_back(encoding::Utf8ToCp932(path).text);
        });
  }
  if (!kept_copies.empty()) {
    std::string text;
    for (const std::string& path : kept_copies) {
      text += (text.empty() ? "" : "\n") + path + ": " + texts::SearchableCopyKept().Sjis();
    }
    ShowMessage(text.c_str(), caption.c_str(), MB_OK);
  }
  if (!recorded) {
    const std::string text = files::JournalFailureTextUtf8(journal_path);
    ShowMessage(encoding::Utf8ToCp932(text).text.c_str(), "Error", MB_OK);
  }
  OnRefreshList();
}
