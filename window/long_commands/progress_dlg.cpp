#include "window/long_commands/progress_dlg.h"

#include <span>

#include "res/resource.h"

CProgressDlg::CProgressDlg(CDialog* parent) : CDialog(IDD_PROGRESS_DIALOG, parent) {}

void CProgressDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROGRESS_BAR, m_bar);
}

void CProgressDlg::Show(const CString& line, const CString& pages_line, int done, int total) {
  if (ui::Control* text = GetDlgItem(IDC_PROGRESS_TEXT); text && !(text->GetText() == line)) text->SetText(line);
  if (ui::Control* text = GetDlgItem(IDC_PROGRESS_PAGES); text && !(text->GetText() == pages_line)) {
    text->SetText(pages_line);
  }
  if (m_bar.Control()->Upper() != total) m_bar.SetRange32(0, total);
  if (m_bar.GetPos() != done) m_bar.SetPos(done);
}

// Enter presses the focused button, the only one; nothing else ends the
// window.
void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel() { m_cancelled = true; }

const MessageMap* CProgressDlg::GetMessageMap() const {
  // IDCANCEL (the button, Esc) reaches OnCancel through the base dialog's map.
  static const MessageMap map{CDialog::GetMessageMap(), std::span<const MessageMapEntry>{}};
  return &map;
}
