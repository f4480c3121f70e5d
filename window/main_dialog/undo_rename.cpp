// Taking back the last renaming in the window: the menu command [ 元に戻す ]
// and Ctrl+Z in the list. The journal names the files of the newest batch
// not yet taken back (a batch of the window's or of the command line's);
// after a question each goes back to its old name, never replacing a file,
// behind the progress window, and the list shows the folder again.
#include <string>

#include "window/long_commands/command_progress.h"
#include "window/desktop/desktop.h"
#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/journal.h"
#include "files/rename_file.h"

void CRenameDlg::OnUndoRename() {
  const std::string journal_path = RenameJournalPath();
  const files::UndoPlan plan = files::PlanUndo(journal_path);
  const std::string caption = encoding::Sjis("確認");
  if (plan.batch == 0) {
    ShowMessage(encoding::Sjis("元に戻すリネームはありません。").c_str(), caption.c_str(), MB_OK);
    return;
  }
  const std::string question =
      encoding::Sjis("直前のリネーム (" + std::to_string(plan.items.size()) + " 件) を元に戻しますか？");
  if (ShowMessage(question.c_str(), caption.c_str(), MB_YESNO) == IDNO) return;

  bool recorded;
  {
    app::CommandProgress progress(*this, encoding::Sjis("元に戻しています"), plan.items.size());
    recorded = files::TakeBack(journal_path, plan, [&](const files::UndoItem& item, files::UndoOutcome outcome, int) {
      // A file that is gone from its new name, or whose old name is taken,
      // stays where it is, and says so as a failed renaming does.
      if (outcome == files::UndoOutcome::kGone || outcome == files::UndoOutcome::kFailed) {
        ShowMessage(files::RenameFailureTextCp932(encoding::Utf8ToCp932(item.new_path).text,
                                                  encoding::Utf8ToCp932(item.old_path).text),
                    "Error", MB_OK);
      }
      progress.Step();
      return !progress.Cancelled();
    });
  }
  if (!recorded) {
    const std::string text = files::JournalFailureTextUtf8(journal_path);
    ShowMessage(encoding::Utf8ToCp932(text).text.c_str(), "Error", MB_OK);
  }
  OnRefreshList();
}
