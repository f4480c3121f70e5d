#include "window/search_dialog/search_dlg.h"

#include <span>

#include "res/resource.h"

CSearchDlg::CSearchDlg(CDialog* parent) : CDialog(IDD_SEARCH_DIALOG, parent) { m_word = ""; }

CSearchDlg::~CSearchDlg() = default;

void CSearchDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_SEARCH_WORD, m_word);
}

const MessageMap* CSearchDlg::GetMessageMap() const {
  // No entries of its own: OK and Cancel are the base dialog's.
  static const MessageMap map{CDialog::GetMessageMap(), std::span<const MessageMapEntry>{}};
  return &map;
}
