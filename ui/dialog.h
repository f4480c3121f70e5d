// CDialog, message maps and data exchange: what the dialog logic expects of
// a dialog library.
//
// A dialog is created from its template (res/), its controls held in memory
// (ui/controls.h) and shown by the current backend (ui/backend.h). Commands and
// notifications reach the dialog's handlers through its message map, a static
// table searched from the dialog's own class to its bases.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "ui/controls.h"
#include "ui/cstring.h"
#include "res/dialog_template.h"
#include "ui/win_types.h"

namespace ui {
class DialogPeer;
}

class CDialog;

// One entry of a message map.
struct MessageMapEntry {
  enum class Signature { Command, Notify, Icon };

  UINT message;  // WM_COMMAND, WM_NOTIFY, or a window message
  UINT code;     // notification code (WM_COMMAND, WM_NOTIFY); 0 otherwise
  int id;        // control or command id; 0 for window messages
  Signature signature;
  void (CDialog::*command)() = nullptr;                     // Command
  void (CDialog::*notify)(NMHDR*, LRESULT*) = nullptr;      // Notify
  HICON (CDialog::*icon)() = nullptr;                       // Icon
};

struct MessageMap {
  const MessageMap* base;
  std::span<const MessageMapEntry> entries;
};

// Builders for message map entries; the handler's class must derive from
// CDialog (the member pointer is converted to the base, as MFC's macros do).
namespace message_map {
template <class Dialog>
constexpr MessageMapEntry Command(UINT code, int id, void (Dialog::*handler)()) {
  return {WM_COMMAND, code, id, MessageMapEntry::Signature::Command,
          static_cast<void (CDialog::*)()>(handler)};
}
template <class Dialog>
constexpr MessageMapEntry Notify(UINT code, int id, void (Dialog::*handler)(NMHDR*, LRESULT*)) {
  return {WM_NOTIFY, code, id, MessageMapEntry::Signature::Notify, nullptr,
          static_cast<void (CDialog::*)(NMHDR*, LRESULT*)>(handler)};
}
template <class Dialog>
constexpr MessageMapEntry Message(UINT message, void (Dialog::*handler)()) {
  return {message, 0, 0, MessageMapEntry::Signature::Command, static_cast<void (CDialog::*)()>(handler)};
}
template <class Dialog>
constexpr MessageMapEntry IconQuery(UINT message, HICON (Dialog::*handler)()) {
  return {message, 0, 0, MessageMapEntry::Signature::Icon, nullptr, nullptr,
          static_cast<HICON (CDialog::*)()>(handler)};
}
}  // namespace message_map

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL save_and_validate)
      : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;  // TRUE: controls into members; FALSE: members into controls
  CDialog* m_pDlgWnd;
};

void DDX_Control(CDataExchange* dx, int id, CListCtrl& list);
void DDX_Control(CDataExchange* dx, int id, CComboBox& combo);
void DDX_Control(CDataExchange* dx, int id, CProgressCtrl& bar);
// Pushing replaces the edit's text only when it differs.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// Pushing a value outside 0..2 sets the box to 0 (clear).
void DDX_Check(CDataExchange* dx, int id, BOOL& value);

class CDialog {
 public:
  explicit CDialog(int template_id, CDialog* parent = nullptr);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Creates the window, runs OnInitDialog and the modal loop until
  // EndDialog, sends WM_DESTROY and returns the value given to EndDialog.
  INT_PTR DoModal();
  void EndDialog(int result);

  // A modeless dialog: Create makes the window, runs OnInitDialog and shows
  // it over its parent, which takes no input until DestroyWindow (as under
  // a modal dialog); the caller goes on at once and keeps the windows
  // drawing itself (ui::Backend::ProcessPendingEvents). DestroyWindow sends
  // WM_DESTROY and closes the window.
  BOOL Create();
  void DestroyWindow();

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);
  virtual const MessageMap* GetMessageMap() const;

  // Runs DoDataExchange in one direction; notifications raised by the
  // dialog's own controls meanwhile are ignored.
  BOOL UpdateData(BOOL save_and_validate = TRUE);

  int TemplateId() const { return m_templateId; }
  const ui::DialogTemplate& Template() const { return *m_template; }
  CDialog* Parent() const { return m_parent; }

  // The dialog's controls, created from the template when the window is
  // created. Null for an id the template does not hold.
  ui::Control* GetDlgItem(int id) const;
  ui::ListView* ListViewItem(int id) const;
  ui::ComboBox* ComboBoxItem(int id) const;
  ui::ProgressBar* ProgressBarItem(int id) const;
  const std::vector<std::unique_ptr<ui::Control>>& Controls() const { return m_controls; }

  // The window procedure, used by the controls and the backends.
  LRESULT SendCommand(int id, UINT code);
  LRESULT SendNotify(NMHDR& header);
  LRESULT SendWindowMessage(UINT message);

  ui::DialogPeer* Peer() const { return m_peer.get(); }
  bool IsModalEnded() const { return m_ended; }

  void SetIcon(HICON icon, BOOL big);
  BOOL IsIconic() const;
  // The client area's size in the backend's pixels (see ui::DialogPeer);
  // zero before the window exists.
  SIZE GetClientSize() const;
  void SetClientSize(SIZE size);

 protected:
  // The default handlers of the base window.
  void OnDestroy() {}
  void OnPaint() {}

 private:
  const MessageMapEntry* FindEntry(UINT message, UINT code, int id) const;
  void CreateControls();

  int m_templateId;
  const ui::DialogTemplate* m_template;
  CDialog* m_parent;
  std::vector<std::unique_ptr<ui::Control>> m_controls;
  std::unique_ptr<ui::DialogPeer> m_peer;
  int m_exchangeDepth = 0;
  bool m_ended = false;
  int m_result = 0;
};
