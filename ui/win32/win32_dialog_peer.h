// The peer of one dialog over the Win32 backend: its native window, the
// bindings that mirror its controls, and the user's actions turned into the
// controls' User* calls, which raise the notifications that the dialog's
// message map routes. A bridge header.
//
// Keys as a Win32 dialog has them, since the dialog manager handles them:
// Enter presses the focused push button and otherwise sends IDOK, Esc and
// the close box send IDCANCEL; both reach CDialog::SendCommand, whose OnOK
// and OnCancel decide. Only EndDialog ends the modal loop.
#pragma once

#include <memory>
#include <vector>

#include "ui/backend.h"
#include "ui/dialog.h"
#include "ui/win32/control_bindings.h"
#include "ui/win32/native_interface.h"

namespace ui::win32 {

class Win32Backend;

class Win32DialogPeer : public DialogPeer, private DialogEvents {
 public:
  // owner: the window the dialog is modal over and centred on (null: none).
  Win32DialogPeer(Win32Backend& backend, CDialog& dialog, WindowHandle owner);
  ~Win32DialogPeer() override;

  void RunModalLoop() override;
  void EndModalLoop() override;
  void ShowModeless() override;
  void FocusFirstTabStop() override;
  void SetIcon(HICON icon, BOOL big) override;
  bool IsIconic() const override;
  SIZE ClientSize() const override;
  void SetClientSize(SIZE size) override;

  CDialog& Dialog() const { return m_dialog; }
  WindowHandle Window() const { return m_native->Window(); }

 private:
  void ButtonClicked(int control) override;
  void Command(int id, int code) override;
  void EditChanged(int control, const std::string& text_cp932) override;
  void ComboSelected(int control, int index) override;
  void ListStatesChanged(int control, int row, std::uint32_t states, int selection_mark) override;
  void ListKeyDown(int control, int virtual_key) override;
  void ListDoubleClick(int control) override;
  void ListLabelEdited(int control, int row, const std::string& text_cp932) override;
  void Resized(NativeSize client, bool by_user) override;

  Control& ControlAt(int control) const { return *m_dialog.Controls()[control]; }
  ListView& ListAt(int control) const { return static_cast<ListView&>(ControlAt(control)); }

  Win32Backend& m_backend;
  CDialog& m_dialog;
  std::unique_ptr<NativeDialog> m_native;
  std::vector<std::unique_ptr<ControlBinding>> m_bindings;
};

}  // namespace ui::win32
