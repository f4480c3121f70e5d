/*
 * Answers the framework's requests by calling the native functions, choosing an owner window where
 * one is needed. The choice rests on m_peers, a list in opening order that the peers keep
 * themselves: each adds itself when constructed and removes itself when destroyed. The two ends of
 * the list therefore give the outermost and innermost windows.
 */
#include "ui/win32/win32_backend.h"

#include <algorithm>

#include "ui/dialog.h"
#include "ui/win32/win32_dialog_peer.h"

namespace ui::win32 {

std::unique_ptr<DialogPeer> Win32Backend::CreateDialogPeer(CDialog& dialog) {
  // A dialog without a parent is owned by the dialog that is open (the main
  // window), as a Win32 dialog without owner takes the active window.
  WindowHandle owner = dialog.Parent() ? WindowOf(*dialog.Parent()) : nullptr;
  // A parent without a window also arrives here as null. The new peer registers itself only at the
  // end of its constructor, so it is never picked as its own owner.
  if (!owner) owner = InnermostWindow();
  return std::make_unique<Win32DialogPeer>(*this, dialog, owner);
}

int Win32Backend::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
  return NativeMessageBox(InnermostWindow(), text.str(), caption.str(), type);
}

std::optional<std::string> Win32Backend::BrowseForFolder(const CString& title, const std::string& initial_folder) {
  return NativeBrowseForFolder(InnermostWindow(), title.str(), initial_folder);
}

void Win32Backend::OpenWithDesktop(const std::string& native_path, bool owned_by_main_window) {
  NativeOpen(owned_by_main_window ? MainWindow() : nullptr, native_path);
}

bool Win32Backend::IsControlDown() { return NativeControlKeyDown(); }

POINT Win32Backend::CursorPosition() {
  const NativePoint position = NativeCursorPosition();
  return POINT{position.x, position.y};
}

void Win32Backend::ProcessPendingEvents(const CDialog* accepting, std::chrono::milliseconds budget) {
  // A null window means that input for every window is dropped while the other messages are
  // handled.
  NativeProcessPendingEvents(accepting ? WindowOf(*accepting) : nullptr, static_cast<int>(budget.count()));
}

void Win32Backend::ExitProcess(int code) { NativeExitProcess(code); }

WindowHandle Win32Backend::WindowOf(const CDialog& dialog) const {
  for (const Win32DialogPeer* peer : m_peers) {
    if (&peer->Dialog() == &dialog) return peer->Window();
  }
  return nullptr;
}

WindowHandle Win32Backend::InnermostWindow() const { return m_peers.empty() ? nullptr : m_peers.back()->Window(); }

WindowHandle Win32Backend::MainWindow() const { return m_peers.empty() ? nullptr : m_peers.front()->Window(); }

void Win32Backend::Register(Win32DialogPeer* peer) { m_peers.push_back(peer); }

// Erases by value, so dialogs may close in any order and the remaining peers keep theirs.
void Win32Backend::Unregister(Win32DialogPeer* peer) { std::erase(m_peers, peer); }

}  // namespace ui::win32
