// The Win32 backend of the dialog framework: real Win32 dialogs, message
// boxes, the shell's folder browser and opener. A bridge header: it sees
// the framework's types, never <windows.h> (see native_interface.h).
//
// Each dialog becomes a native dialog window built from its template; modal
// loops nest as the dialogs' DoModal calls do. Message boxes and the folder
// browser are owned by the innermost open dialog, which is the main window
// unless the search dialog is up.
#pragma once

#include <vector>

#include "ui/backend.h"
#include "ui/win32/native_interface.h"

namespace ui::win32 {

class Win32DialogPeer;

class Win32Backend : public Backend {
 public:
  std::unique_ptr<DialogPeer> CreateDialogPeer(CDialog& dialog) override;
  int ShowMessageBox(const CString& text, const CString& caption, UINT type) override;
  std::optional<std::string> BrowseForFolder(const CString& title, const std::string& initial_folder) override;
  void OpenWithDesktop(const std::string& native_path, bool owned_by_main_window) override;
  bool IsControlDown() override;
  POINT CursorPosition() override;
  void ProcessPendingEvents(const CDialog* accepting, std::chrono::milliseconds budget) override;
  [[noreturn]] void ExitProcess(int code) override;

  // The window of a dialog whose window exists, or null.
  WindowHandle WindowOf(const CDialog& dialog) const;
  // The innermost open dialog's window (the owner of message boxes and of
  // the folder browser), and the outermost one, the main window; null when
  // none is open.
  WindowHandle InnermostWindow() const;
  WindowHandle MainWindow() const;

  // Used by the peers.
  void Register(Win32DialogPeer* peer);
  void Unregister(Win32DialogPeer* peer);

 private:
  std::vector<Win32DialogPeer*> m_peers;  // open dialogs, outermost first
};

}  // namespace ui::win32
