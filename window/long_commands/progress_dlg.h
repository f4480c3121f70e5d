// CProgressDlg: the progress window (template 134) of the main window's long
// commands, shown modeless over the disabled main window: a line of what the
// command does and how far it is, a second line for the pages of the
// recognition row (empty otherwise), a bar, and キャンセル. The button and Esc
// only note that the user wants the command stopped; the command closes the
// window when it ends.
#pragma once

#include "ui/dialog.h"

class CProgressDlg : public CDialog {
 public:
  explicit CProgressDlg(CDialog* parent);

  CProgressCtrl m_bar;
  bool m_cancelled = false;

  // The lines and the bar: `done` of `total` steps.
  void Show(const CString& line, const CString& pages_line, int done, int total);

  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  const MessageMap* GetMessageMap() const override;
};
