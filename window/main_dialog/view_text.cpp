// The extracted-text viewer: the text of the one selected document written
// to "kestrune_temp.txt" in the program folder (UTF-8 on Linux, CP932 on
// Windows) and opened in the desktop's
// application for text files. The document is read by the pipeline's
// document reader, as every other command reads it.
#include <cstdio>
#include <string>

#include "window/desktop/desktop.h"
#include "window/desktop/desktop_text.h"
#include "files/file_system.h"
#include "window/desktop/paths.h"
#include "window/main_dialog/rename_dlg.h"
#include "extract/messages.h"
#include "pipeline/document_file.h"
#include "pipeline/document_reader.h"
#include "window/main_dialog/rename_list.h"
#include "texts/texts.h"
#include "texts/window_texts.h"

namespace {

void Show(const extract::Message& message) { ShowMessage(message.text.c_str(), message.caption.c_str(), MB_OK); }

// Whether the document opens for reading; it is closed again at once.
bool DocumentOpens(const std::string& native_path) {
  pipeline::DocumentFile document;
  return document.Open(native_path);
}

}  // namespace

void CRenameDlg::OnViewText() {
  const int item = m_renameList.GetNextItem(-1, LVNI_SELECTED);
  // From -1 (nothing selected) this finds nothing either, and the command
  // goes on to the "cannot open" message of the empty name.
  if (m_renameList.GetNextItem(item, LVNI_SELECTED) != -1) {
    ShowMessage(texts::ViewTextOneFileOnly().Sjis().c_str(), texts::Confirm().Sjis().c_str(),
                MB_OK);
    return;
  }

  const CString name = ReadListName(m_renameList, item, kCurrentNameColumn);
  const std::string document_path = files::NativePath(JoinPath(m_targetFolder, name).view());
  const CString text_path = JoinPath(m_programDir, "kestrune_temp.txt");

  // The document is opened before the text file is touched, so a document
  // that cannot be opened leaves the previous text file as it was. Only a
  // regular file opens: a sub-folder named like a PDF gets the same message
  // as a missing file, as on Windows.
  if (!DocumentOpens(document_path)) {
    Show(extract::CannotOpenDocumentMessage());
    return;
  }

  std::FILE* text_file = files::OpenFile(text_path.view(), "wt");
  if (!text_file) {
    ShowMessage(texts::TemporaryNotCreated().Sjis().c_str(), "Error", MB_OK);
    return;
  }

  // Loading and extraction, by the settings in force now; their messages in
  // the order they arose.
  pipeline::DocumentReader reader(ExtractionOptions());
  const pipeline::DocumentResult document = reader.Read(document_path);
  for (const extract::Message& message : document.messages) Show(message);
  if (!document.loaded) {
    // The text file stays empty.
    std::fclose(text_file);
    return;
  }
  // The text ends at its first zero byte; it is written in the desktop's
  // encoding (UTF-8 on Linux). A failed write is not reported: the viewer
  // then shows what reached the file.
  files::WriteText(text_file, app::DesktopText(document.text));
  std::fclose(text_file);

  OpenWithAssociatedApplication(OpenOwner::MainWindow, text_path);
}
