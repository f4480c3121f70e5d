/*
 * Ties one framework dialog to one native window and carries changes between them. The constructor
 * turns the dialog into a NativeDialogTemplate, creates the window from it and gives each control
 * a binding. User actions arrive through the DialogEvents overrides, which pass them to the
 * control models' User methods or to the dialog as a command or message. Both halves name a
 * control by its position in Controls(), so that order must not change while the peer lives.
 */
#include "ui/win32/win32_dialog_peer.h"

#include "res/resource.h"
#include "ui/app.h"
#include "ui/layout.h"
#include "ui/win32/win32_backend.h"

namespace ui::win32 {
namespace {

NativeControlKind NativeKindOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
      return NativeControlKind::PushButton;
    case ControlKind::CheckBox:
      return NativeControlKind::CheckBox;
    case ControlKind::Edit:
      return NativeControlKind::Edit;
    case ControlKind::Static:
      return NativeControlKind::Static;
    case ControlKind::ListView:
      return NativeControlKind::ListView;
    case ControlKind::ComboBox:
      return NativeControlKind::ComboBox;
    case ControlKind::ProgressBar:
      return NativeControlKind::ProgressBar;
  }
  return NativeControlKind::Static;
}

// The native window's description, from the one template every backend
// lays out (res/dialogs.cpp) and the controls' texts as they stand.
NativeDialogTemplate NativeTemplateOf(const CDialog& dialog) {
  const DialogTemplate& resource = dialog.Template();
  NativeDialogTemplate layout;
  layout.caption_utf8 = resource.caption;
  layout.font_name_utf8 = resource.font_name;
  layout.font_points = resource.font_points;
  layout.x = resource.x;
  layout.y = resource.y;
  layout.width = resource.width;
  layout.height = resource.height;
  layout.style = resource.style;
  layout.extended_style = resource.extended_style;
  // A menu_id of 0 means the dialog has no menu; an id that FindMenuTemplate does not find leaves
  // layout.menu empty, with the same result.
  if (const MenuTemplate* menu = resource.menu_id != 0 ? FindMenuTemplate(resource.menu_id) : nullptr) {
    for (const MenuItem& item : menu->items) layout.menu.push_back(NativeMenuItem{item.command_id, item.text});
  }
  // Skipping a control here would shift the indexes that the bindings and the native events use,
  // so each one gets an entry.
  for (const auto& control : dialog.Controls()) {
    const ControlTemplate& item = control->Resource();
    layout.controls.push_back(NativeControlTemplate{item.id, NativeKindOf(item.kind), control->GetText().str(), item.x,
                                                    item.y, item.width, item.height, item.style});
  }
  const DialogColors& colours = CurrentDialogColors();
  layout.colours = NativeColours{colours.set, colours.background, colours.text};
  return layout;
}

}  // namespace

// The window has to exist before the bindings, which are given *m_native. Registration comes last,
// so the backend's window lookups find only a peer that is fully built.
Win32DialogPeer::Win32DialogPeer(Win32Backend& backend, CDialog& dialog, WindowHandle owner)
    : m_backend(backend), m_dialog(dialog), m_native(CreateNativeDialog(NativeTemplateOf(dialog), owner, *this)) {
  const auto& controls = dialog.Controls();
  for (int index = 0; index < static_cast<int>(controls.size()); ++index) {
    m_bindings.push_back(CreateControlBinding(*controls[index], *m_native, index));
  }
  m_backend.Register(this);
}

Win32DialogPeer::~Win32DialogPeer() {
  // Taken off the list first, so the backend cannot ask a peer whose window is gone for its
  // Window().
  m_backend.Unregister(this);
  // The bindings stop observing the controls before the window goes.
  m_bindings.clear();
  m_native.reset();
}

void Win32DialogPeer::RunModalLoop() {
  if (m_dialog.IsModalEnded()) return;
  m_native->RunModalLoop();
}

void Win32DialogPeer::EndModalLoop() { m_native->EndModalLoop(); }

void Win32DialogPeer::ShowModeless() { m_native->ShowModeless(); }

void Win32DialogPeer::FocusFirstTabStop() {
  const auto& controls = m_dialog.Controls();
  for (int index = 0; index < static_cast<int>(controls.size()); ++index) {
    // The first tab stop in template order wins; if there is none, the focus stays where it is.
    if (controls[index]->Resource().style & WS_TABSTOP) {
      m_native->FocusControl(index);
      return;
    }
  }
}

void Win32DialogPeer::SetIcon(HICON icon, BOOL big) {
  // HICON is the icon's resource id in the framework.
  if (icon == IDR_MAINFRAME) m_native->SetIcon(NativeIcon::Application, big != FALSE);
}

bool Win32DialogPeer::IsIconic() const { return m_native->IsIconic(); }

SIZE Win32DialogPeer::ClientSize() const {
  const NativeSize size = m_native->ClientSize();
  return SIZE{size.width, size.height};
}

void Win32DialogPeer::SetClientSize(SIZE size) {
  if (IsResizable(m_dialog.Template())) {
    m_native->SetClientSize(NativeSize{static_cast<int>(size.cx), static_cast<int>(size.cy)});
  }
}

void Win32DialogPeer::Resized(NativeSize client, bool by_user) {
  if (!IsResizable(m_dialog.Template())) return;
  // Each control is placed from its template rectangle plus the total growth, not from its present
  // place, so repeated resizing adds up no rounding error. With a template client of 400 × 300 and
  // a new size of 460 × 320, AnchoredRect gets 60 and 20.
  const NativeSize at_template = m_native->TemplateClientSize();
  const auto& controls = m_dialog.Controls();
  for (int index = 0; index < static_cast<int>(controls.size()); ++index) {
    const std::uint32_t anchors = controls[index]->Resource().anchors;
    if (anchors == kFixed) continue;
    const NativeRect rect = m_native->TemplateRect(index);
    const LayoutRect placed = AnchoredRect({rect.x, rect.y, rect.width, rect.height}, anchors,
                                           client.width - at_template.width, client.height - at_template.height);
    m_native->PlaceControl(index, NativeRect{placed.x, placed.y, placed.width, placed.height});
  }
  // SetClientSize and the first show also place the controls but send the dialog no WM_SIZE.
  if (by_user) m_dialog.SendWindowMessage(WM_SIZE);
}

void Win32DialogPeer::ButtonClicked(int control) { ControlAt(control).UserClick(); }

void Win32DialogPeer::Command(int id, int code) { m_dialog.SendCommand(id, static_cast<UINT>(code)); }

void Win32DialogPeer::EditChanged(int control, const std::string& text_cp932) {
  ControlAt(control).UserEditText(CString(text_cp932));
}

void Win32DialogPeer::ComboSelected(int control, int index) {
  // The cast is unchecked: control must be the index of a combo box, which holds as the event
  // stems from CBN_SELCHANGE.
  static_cast<ComboBox&>(ControlAt(control)).UserSelect(index);
}

void Win32DialogPeer::ListStatesChanged(int control, int row, std::uint32_t states, int selection_mark) {
  ListView& list = ListAt(control);
  list.UserSetStates(row, states);
  list.UserSetSelectionMark(selection_mark);
}

void Win32DialogPeer::ListKeyDown(int control, int virtual_key) {
  ListAt(control).UserKeyDown(static_cast<WORD>(virtual_key));
}

void Win32DialogPeer::ListDoubleClick(int control) { ListAt(control).UserDoubleClick(); }

void Win32DialogPeer::ListLabelEdited(int control, int row, const std::string& text_cp932) {
  // The text goes to the model only; nothing is written to the native label here.
  ListAt(control).UserEndLabelEdit(row, CString(text_cp932));
}

}  // namespace ui::win32
