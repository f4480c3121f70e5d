// The extracted-text viewer: the text of the one selected document written
// to "kestrune_temp.txt" in the program folder and opened in the desktop's
// application for text files.
#include <cstdio>
#include <string_view>

#include "window/desktop/desktop.h"
#include "window/main_dialog/document.h"
#include "files/file_system.h"
#include "window/desktop/paths.h"
#include "window/main_dialog/program_state.h"
#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "window/main_dialog/rename_list.h"

void CRenameDlg::OnViewText() {
  const int item = m_renameList.GetNextItem(-1, LVNI_SELECTED);
  // From -1 (nothing selected) this finds nothing either, and the command
  // goes on to the "cannot open" message of the empty name.
  if (m_renameList.GetNextItem(item, LVNI_SELECTED) != -1) {
    ShowMessage(encoding::Sjis("ファイルを複数選択時は使用できません。").c_str(), encoding::Sjis("確認").c_str(),
                MB_OK);
    return;
  }

  const CString name = ReadListName(m_renameList, item, kCurrentNameColumn);
  const CString document_path = JoinPath(m_targetFolder, name);
  const CString text_path = JoinPath(g_programDir, "kestrune_temp.txt");

  // The document is opened before the text file is touched, so a document
  // that cannot be opened leaves the previous text file as it was.
  if (!OpenDocument(document_path)) return;

  std::FILE* text_file = files::OpenFile(text_path.view(), "wt");
  if (!text_file) {
    ShowMessage(encoding::Sjis("テンポラリを作成できません。").c_str(), "Error", MB_OK);
    ReleaseDocument();
    return;
  }

  if (!ReadDocument()) {
    // ReadDocument has shown its message and released the document; the
    // text file stays empty.
    std::fclose(text_file);
    return;
  }
  ExtractText();
  // The text ends at its first zero byte. A failed write is not reported:
  // the viewer then shows what reached the file.
  files::WriteText(text_file, std::string_view(g_textBuf));
  std::fclose(text_file);
  ReleaseDocument();

  OpenWithAssociatedApplication(OpenOwner::MainWindow, text_path);
}
