// Rename execution in the window: button 1005 renames each selected document
// (or, after a question, every document) from its current name (column 1) to
// its new name (column 0), then rebuilds the list from the folder. A long run
// goes on behind the progress window, whose キャンセル stops it before the
// next file.
#include <string>

#include "app/command_progress.h"
#include "app/desktop.h"
#include "files/file_system.h"
#include "app/paths.h"
#include "app/rename_dlg.h"
#include "files/rename_file.h"
#include "encoding/cp932.h"
#include "list/rename_list.h"
#include "rules/name_generation.h"

void CRenameDlg::OnExecuteRename() {
  UINT run_set = LVNI_SELECTED;
  if (m_renameList.GetNextItem(-1, LVNI_SELECTED) == -1) {
    const int answer = ShowMessage(encoding::Sjis("全てのファイルをリネームします。\nよろしいですか？").c_str(),
                                   encoding::Sjis("確認").c_str(), MB_YESNO);
    if (answer == IDNO) return;
    run_set = LVNI_ALL;
  }

  std::size_t total = 0;
  for (int item = m_renameList.GetNextItem(-1, run_set); item != -1; item = m_renameList.GetNextItem(item, run_set)) {
    ++total;
  }
  app::CommandProgress progress(*this, encoding::Sjis("リネームしています"), total);

  for (int item = m_renameList.GetNextItem(-1, run_set); item != -1 && !progress.Cancelled();
       item = m_renameList.GetNextItem(item, run_set)) {
    std::string new_name = ReadListName(m_renameList, item, kNewNameColumn).str();
    bool name_changed = rules::AppendPdfExtensionIfMissing(new_name);
    // A name longer than the file system takes would always fail: it is cut
    // before its extension, and the list shows what was tried.
    std::string fitted = files::FitNameToFileSystem(new_name, files::NativePathForNewName(m_targetFolder.view()));
    if (fitted != new_name) {
      new_name = std::move(fitted);
      name_changed = true;
    }
    if (name_changed) m_renameList.SetItemText(item, kNewNameColumn, new_name.c_str());
    const CString current_name = ReadListName(m_renameList, item, kCurrentNameColumn);
    const CString new_path = JoinPath(m_targetFolder, new_name.c_str());
    const CString current_path = JoinPath(m_targetFolder, current_name);

    // Never replaces an existing file: a taken new name fails here as it
    // does on Windows, and the document keeps its current name. Equal names
    // are passed on as well; the file system's answer is taken as it comes.
    // A new name with bytes that are not CP932 text (an %L piece can copy
    // any byte of the text) fails too, rather than reaching the file system
    // altered. A new name that another entry already shows (an entry whose
    // real name is not the plain form of its text) is taken: renaming to it
    // would make two entries of one text, neither reachable from the list.
    const std::string current_native = files::NativePath(current_path.view());
    const bool same_name = new_name == current_name.view();
    bool renamed = false;
    if (files::IsExactCp932(new_path.view())) {
      if (same_name) {
        renamed = files::RenameWithoutReplacing(current_native, current_native);
      } else if (!files::IsShownByAnIrregularEntry(new_path.view())) {
        // The current name reaches the listed entry itself; in the new name
        // a backslash is a separator, as the user typed it.
        renamed = files::RenameWithoutReplacing(current_native, files::NativePathForNewName(new_path.view()));
      }
    }
    if (renamed) {
      if (!same_name) files::ForgetListedEntry(current_path.view());
    } else {
      m_renameList.EnsureVisible(item, FALSE);
      ShowMessage(files::RenameFailureTextCp932(current_path.view(), new_path.view()), "Error", MB_OK);
    }
    progress.Step();
  }

  OnRefreshList();
}
