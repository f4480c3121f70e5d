// CSearchDlg: the full-text search dialog (template 133), which asks for the
// search word. OK transfers the edit box into m_word and closes with IDOK;
// Cancel, Esc and the close box close with IDCANCEL without a transfer. It
// has no handlers of its own.
#pragma once

#include "ui/dialog.h"

class CSearchDlg : public CDialog {
 public:
  explicit CSearchDlg(CDialog* parent = nullptr);
  ~CSearchDlg() override;

  // The word in the edit box 1000, CP932, with no length limit: the caller
  // decides what to do with a word longer than it can store.
  CString m_word;

  void DoDataExchange(CDataExchange* dx) override;
  const MessageMap* GetMessageMap() const override;
};
