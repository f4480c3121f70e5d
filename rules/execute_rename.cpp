// Rename execution in the window: button 1005 renames each selected document
// (or, after a question, every document) from its current name (column 1) to
// its new name (column 0), then rebuilds the list from the folder.
#include <string>

#include "app/desktop.h"
#include "app/file_system.h"
#include "app/paths.h"
#include "app/rename_dlg.h"
#include "app/rename_file.h"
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

  for (int item = m_renameList.GetNextItem(-1, run_set); item != -1; item = m_renameList.GetNextItem(item, run_set)) {
    std::string new_name = ReadListName(m_renameList, item, kNewNameColumn).str();
    if (rules::AppendPdfExtensionIfMissing(new_name)) {
      m_renameList.SetItemText(item, kNewNameColumn, new_name.c_str());
    }
    const CString new_path = JoinPath(m_targetFolder, new_name.c_str());
    const CString current_path = JoinPath(m_targetFolder, ReadListName(m_renameList, item, kCurrentNameColumn));

    // Never replaces an existing file: a taken new name fails here as it
    // does on Windows, and the document keeps its current name. Equal paths
    // are passed on as well; the file system's answer is taken as it comes.
    // A new name with bytes that are not CP932 text (an %L piece can copy
    // any byte of the text) fails too, rather than reaching the file system
    // altered.
    const bool representable = app::IsExactCp932(new_path.view());
    if (!representable ||
        !app::RenameWithoutReplacing(app::NativePath(current_path.view()), app::NativePath(new_path.view()))) {
      CString text;
      text.Format(encoding::Sjis("旧:%s\n新:%s\nのリネームに失敗しました。").c_str(),
                  static_cast<const char*>(current_path), static_cast<const char*>(new_path));
      ShowMessage(text, "Error", MB_OK);
    }
  }

  OnRefreshList();
}
