/*
 * Runs dialogs: it builds the controls from a template, has the backend make a window for them,
 * and routes what happens there to handlers found in message maps. DoModal and Create both make
 * the controls first, then the peer, then call OnInitDialog, whose data exchange binds handles and
 * fills controls. Commands and notifications from the controls come back through SendCommand and
 * SendNotify, which hold them off while an exchange runs. EndDialog records the result and stops
 * the loop; DoModal then takes the window down.
 */
#include "ui/dialog.h"

#include <array>
#include <stdexcept>

#include "ui/backend.h"

namespace {

// CDialog's own map: the standard buttons reach the virtual handlers, as a
// Win32 dialog sends IDOK for Enter and IDCANCEL for Esc and the close box.
const std::array kDialogEntries = {
    message_map::Command(BN_CLICKED, IDOK, &CDialog::OnOK),
    message_map::Command(BN_CLICKED, IDCANCEL, &CDialog::OnCancel),
};
const MessageMap kDialogMap{nullptr, kDialogEntries};

}  // namespace

// An unknown id throws here, so the other methods can use m_template without a check.
CDialog::CDialog(int template_id, CDialog* parent)
    : m_templateId(template_id), m_template(ui::FindDialogTemplate(template_id)), m_parent(parent) {
  if (!m_template) throw std::invalid_argument("no dialog template with this id");
}

CDialog::~CDialog() = default;

const MessageMap* CDialog::GetMessageMap() const { return &kDialogMap; }

void CDialog::CreateControls() {
  // Destroys the controls of an earlier run, so handles bound to them must be bound again through
  // DDX_Control before use.
  m_controls.clear();
  for (const ui::ControlTemplate& resource : m_template->controls) {
    switch (resource.kind) {
      case ui::ControlKind::ListView:
        m_controls.push_back(std::make_unique<ui::ListView>(*this, resource));
        break;
      case ui::ControlKind::ComboBox:
        m_controls.push_back(std::make_unique<ui::ComboBox>(*this, resource));
        break;
      case ui::ControlKind::ProgressBar:
        m_controls.push_back(std::make_unique<ui::ProgressBar>(*this, resource));
        break;
      default:
        m_controls.push_back(std::make_unique<ui::Control>(*this, resource));
        break;
    }
  }
}

INT_PTR CDialog::DoModal() {
  m_ended = false;
  m_result = 0;
  CreateControls();
  m_peer = ui::CurrentBackend().CreateDialogPeer(*this);
  // OnInitDialog may already call EndDialog; then neither focus nor loop follows, but WM_DESTROY
  // is still sent and the result returned.
  if (OnInitDialog() && !m_ended) m_peer->FocusFirstTabStop();
  if (!m_ended) m_peer->RunModalLoop();
  // Sent while the peer still exists, so a handler can still ask for the client size.
  SendWindowMessage(WM_DESTROY);
  m_peer.reset();
  return m_result;
}

BOOL CDialog::Create() {
  m_ended = false;
  CreateControls();
  m_peer = ui::CurrentBackend().CreateDialogPeer(*this);
  if (OnInitDialog()) m_peer->FocusFirstTabStop();
  m_peer->ShowModeless();
  return TRUE;
}

void CDialog::DestroyWindow() {
  // Without a window nothing is sent, so a second call after the first has finished does nothing.
  if (!m_peer) return;
  SendWindowMessage(WM_DESTROY);
  m_peer.reset();
}

void CDialog::EndDialog(int result) {
  m_result = result;
  // The flag covers a call made before the loop starts, the EndModalLoop call one made while it
  // runs.
  m_ended = true;
  if (m_peer) m_peer->EndModalLoop();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // The controls are read into the members before the dialog ends, so the caller of DoModal finds
  // the values there.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL save_and_validate) {
  CDataExchange exchange(this, save_and_validate);
  // A counter rather than a flag: when an exchange runs inside another, the end of the inner one
  // does not let notifications through for the outer.
  ++m_exchangeDepth;
  try {
    DoDataExchange(&exchange);
  } catch (...) {
    // Without this an exception would leave the depth above 0, and later notifications would be
    // dropped.
    --m_exchangeDepth;
    throw;
  }
  --m_exchangeDepth;
  return TRUE;
}

ui::Control* CDialog::GetDlgItem(int id) const {
  for (const auto& control : m_controls) {
    if (control->Id() == id) return control.get();
  }
  return nullptr;
}

// Gives null both for a missing id and for a control of another kind.
ui::ListView* CDialog::ListViewItem(int id) const { return dynamic_cast<ui::ListView*>(GetDlgItem(id)); }

ui::ComboBox* CDialog::ComboBoxItem(int id) const { return dynamic_cast<ui::ComboBox*>(GetDlgItem(id)); }

ui::ProgressBar* CDialog::ProgressBarItem(int id) const { return dynamic_cast<ui::ProgressBar*>(GetDlgItem(id)); }

const MessageMapEntry* CDialog::FindEntry(UINT message, UINT code, int id) const {
  // The walk goes from the map GetMessageMap returns to its bases and stops at the first match, so
  // an entry there hides one for the same message, code and id further down.
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const MessageMapEntry& entry : map->entries) {
      if (entry.message == message && entry.code == code && entry.id == id) return &entry;
    }
  }
  return nullptr;
}

LRESULT CDialog::SendCommand(int id, UINT code) {
  // Notifications that the dialog's own controls raise while an exchange
  // runs (an edit changed by DDX_Text) are not the user's doing.
  if (m_exchangeDepth > 0 && GetDlgItem(id)) return 0;
  // A command whose id belongs to no control gets here even during an exchange.
  const MessageMapEntry* entry = FindEntry(WM_COMMAND, code, id);
  if (!entry) return 0;
  (this->*(entry->command))();
  return 0;
}

LRESULT CDialog::SendNotify(NMHDR& header) {
  if (m_exchangeDepth > 0) return 0;
  const MessageMapEntry* entry = FindEntry(WM_NOTIFY, header.code, header.idFrom);
  if (!entry) return 0;
  // Stays 0 unless the handler sets it; for LVN_ENDLABELEDIT that means the new label is refused.
  LRESULT result = 0;
  (this->*(entry->notify))(&header, &result);
  return result;
}

LRESULT CDialog::SendWindowMessage(UINT message) {
  const MessageMapEntry* entry = FindEntry(message, 0, 0);
  if (!entry) return 0;
  // The signature tells which handler pointer the entry holds; only the icon kind returns a value.
  if (entry->signature == MessageMapEntry::Signature::Icon) return (this->*(entry->icon))();
  (this->*(entry->command))();
  return 0;
}

void CDialog::SetIcon(HICON icon, BOOL big) {
  if (m_peer) m_peer->SetIcon(icon, big);
}

BOOL CDialog::IsIconic() const { return m_peer && m_peer->IsIconic(); }

SIZE CDialog::GetClientSize() const { return m_peer ? m_peer->ClientSize() : SIZE{0, 0}; }

void CDialog::SetClientSize(SIZE size) {
  if (m_peer) m_peer->SetClientSize(size);
}

// --- Data exchange ------------------------------------------------------------

void DDX_Control(CDataExchange* dx, int id, CListCtrl& list) {
  // A missing id or another kind of control attaches null, and the handle's calls dereference it
  // unchecked.
  list.Attach(dx->m_pDlgWnd->ListViewItem(id));
}

void DDX_Control(CDataExchange* dx, int id, CComboBox& combo) {
  combo.Attach(dx->m_pDlgWnd->ComboBoxItem(id));
}

void DDX_Control(CDataExchange* dx, int id, CProgressCtrl& bar) {
  bar.Attach(dx->m_pDlgWnd->ProgressBarItem(id));
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  ui::Control* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = control->GetText();
  } else if (!(control->GetText() == value)) {
    control->SetText(value);
  }
}

void DDX_Check(CDataExchange* dx, int id, BOOL& value) {
  ui::Control* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = control->GetCheck();
  } else {
    // Corrected in the caller's variable too: 3 becomes 0 in both the member and the control.
    if (value < 0 || value > 2) value = 0;
    control->SetCheck(value);
  }
}
