// The target folder and the rename list: choosing or typing the folder, the
// refresh that rebuilds the list from it, and the list's keys and clicks.
#include "window/main_dialog/rename_list.h"

#include "window/desktop/desktop.h"
#include "window/desktop/paths.h"
#include "texts/window_texts.h"
#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "files/file_system.h"
#include "texts/texts.h"

CString ReadListName(const CListCtrl& list, int row, int column) {
  char buffer[kMaxPath];
  list.GetItemText(row, column, buffer, sizeof buffer);
  return CString(buffer);
}

void CRenameDlg::OnSelectFolder() {
  const std::optional<CString> folder =
      PickFolder(texts::PickFolderPrompt().Sjis().c_str(), m_targetFolder);
  if (!folder || !MayDropProposedNames()) return;
  m_targetFolder = *folder;
  UpdateData(FALSE);
  OnRefreshList();
}

void CRenameDlg::OnFolderChange() {
  const CString before = m_targetFolder;
  UpdateData(TRUE);
  if (!MayDropProposedNames()) {
    // The box shows the folder of the list again.
    m_targetFolder = before;
    UpdateData(FALSE);
    return;
  }
  // Each key typed changes the folder: a folder on the way to the one meant
  // ("/home" before "/home/scans") is not worth a message.
  RefreshList(false);
}

void CRenameDlg::OnRefreshList() { RefreshList(true); }

void CRenameDlg::OnRefreshRequest() {
  if (MayDropProposedNames()) OnRefreshList();
}

int CRenameDlg::ProposedNameCount() const {
  int count = 0;
  for (int row = 0; row < m_renameList.GetItemCount(); ++row) {
    if (m_renameList.GetItemText(row, kNewNameColumn).view() != m_renameList.GetItemText(row, kCurrentNameColumn).view()) {
      ++count;
    }
  }
  return count;
}

bool CRenameDlg::MayDropProposedNames() {
  const int count = ProposedNameCount();
  if (count == 0) return true;
  return ShowMessage(texts::DropProposedNamesQuestion().Sjis({std::to_string(count)}).c_str(),
                     texts::Confirm().Sjis().c_str(), MB_YESNO) == IDYES;
}

void CRenameDlg::RefreshList(bool tell_unreadable) {
  // The pattern is built whole; a folder text too long for the file system
  // simply matches nothing.
  const CString pattern = JoinPath(m_targetFolder, "*.pdf");
  m_renameList.DeleteAllItems();
  int row = 0;
  for (const CString& name : ListFiles(pattern)) {
    const int inserted = m_renameList.InsertItem(row++, name);
    m_renameList.SetItemText(inserted, kCurrentNameColumn, name);
  }
  // An empty text lists the root folder.
  const std::string folder = files::NativePath(m_targetFolder.view());
  if (!m_targetFolder.IsEmpty() && !files::IsExistingFolder(folder)) {
    SetStatus(texts::FolderMissingStatus(m_targetFolder.str()));
    return;
  }
  m_folderToSave = m_targetFolder;
  SetStatus("");
  if (!tell_unreadable || row > 0 || m_targetFolder.IsEmpty()) return;
  // An empty list from a folder that is there but cannot be read says so,
  // rather than look like a folder without documents.
  if (!files::IsReadableFolder(folder)) {
    ShowMessage(texts::FolderUnreadableMessage(m_targetFolder.str()), "Error", MB_OK);
  }
}

void CRenameDlg::OnListEndLabelEdit(NMHDR*, LRESULT* result) {
  // Every finished edit is taken as typed.
  *result = TRUE;
}

void CRenameDlg::OnListKeyDown(NMHDR* header, LRESULT* result) {
  const NMLVKEYDOWN* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
  *result = 0;
  switch (key->wVKey) {
    case 'A':
      if (IsControlDown()) {
        for (int row = m_renameList.GetNextItem(-1, LVNI_ALL); row != -1;
             row = m_renameList.GetNextItem(row, LVNI_ALL)) {
          m_renameList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
      }
      break;
    case 'F':
      if (IsControlDown()) OnFullTextSearch();
      break;
    case 'Z':
      if (IsControlDown()) OnUndoRename();
      break;
    case VK_F2: {
      const int mark = m_renameList.GetSelectionMark();
      if (mark != -1) m_renameList.EditLabel(mark);
      break;
    }
    case VK_F3:
      FindNext();
      break;
    case VK_F5:
      OnRefreshRequest();
      break;
    default:
      break;
  }
}

void CRenameDlg::OnListDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  LVHITTESTINFO hit;
  hit.pt = CursorPosition();
  m_renameList.ScreenToClient(&hit.pt);
  m_renameList.SubItemHitTest(&hit);
  if (hit.iItem != -1 && hit.iSubItem == kCurrentNameColumn) {
    const CString name = ReadListName(m_renameList, hit.iItem, kCurrentNameColumn);
    OpenWithAssociatedApplication(OpenOwner::NoWindow, JoinPath(m_targetFolder, name));
  } else {
    OnViewText();
  }
}

void SetUpRenameList(CListCtrl& list) {
  list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_REGIONAL);
  list.InsertColumn(kNewNameColumn, texts::NewNameColumn().Sjis().c_str(), LVCFMT_LEFT, 355);
  list.InsertColumn(kCurrentNameColumn, texts::CurrentNameColumn().Sjis().c_str(), LVCFMT_LEFT, 290);
}
