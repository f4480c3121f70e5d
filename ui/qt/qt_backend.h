// The Qt 6 Widgets backend of the dialog framework: the window program's
// dialogs, message boxes, folder browser and desktop opener.
//
// Each dialog becomes a DialogWindow laid out from its template; modal loops
// nest as the dialogs' DoModal calls do. Message boxes and the folder
// browser are owned by the innermost open dialog, which is the main window
// unless the search dialog is up.
#pragma once

#include <QWidget>
#include <vector>

#include "ui/backend.h"

namespace ui::qt {

class QtDialogPeer;

class QtBackend : public Backend {
 public:
  // Needs a QApplication. Ends no event loop when the last window closes:
  // the dialogs' modal loops decide when the program ends.
  QtBackend();
  ~QtBackend() override;

  std::unique_ptr<DialogPeer> CreateDialogPeer(CDialog& dialog) override;
  int ShowMessageBox(const CString& text, const CString& caption, UINT type) override;
  std::optional<std::string> BrowseForFolder(const CString& title, const std::string& initial_folder) override;
  void OpenWithDesktop(const std::string& native_path, bool owned_by_main_window) override;
  bool IsControlDown() override;
  POINT CursorPosition() override;
  // Input for other windows is dropped by an event filter on the
  // application while the pending events are handled.
  void ProcessPendingEvents(const CDialog* accepting, std::chrono::milliseconds budget) override;
  [[noreturn]] void ExitProcess(int code) override;

  // The window of a dialog whose window exists, or null.
  QWidget* WindowOf(const CDialog& dialog) const;
  // The owner of message boxes and of the folder browser: the innermost
  // open dialog's window, or null when none is open.
  QWidget* OwnerWindow() const;

  // Used by the peers.
  void Register(QtDialogPeer* peer);
  void Unregister(QtDialogPeer* peer);

 private:
  std::vector<QtDialogPeer*> m_peers;  // open dialogs, outermost first
};

}  // namespace ui::qt
