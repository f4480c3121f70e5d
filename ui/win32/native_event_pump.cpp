// The message pump of a command that works on the window's thread: the
// windows paint and move, the progress window takes its keys and clicks,
// and input for any other window is dropped rather than left in the queue
// (it would reach the main window once the command ends: an Esc pressed
// during the work would close it). A native file (see native_interface.h).
// <windows.h> first: the other Windows headers need its declarations.
#include <windows.h>

#include "ui/win32/native_interface.h"

namespace ui::win32 {
namespace {

bool IsInput(const MSG& message) {
  const UINT id = message.message;
  if (id >= WM_KEYFIRST && id <= WM_KEYLAST) return true;
  if (id >= WM_MOUSEFIRST && id <= WM_MOUSELAST) return id != WM_MOUSEMOVE;
  // The frame: dragging the caption moves the window and stays; the close
  // box, the system menu and the rest are the user's commands.
  if (id >= WM_NCLBUTTONDOWN && id <= WM_NCXBUTTONDBLCLK) {
    return !(id == WM_NCLBUTTONDOWN && message.wParam == HTCAPTION);
  }
  return false;
}

bool IsInside(HWND window, HWND target) { return window && (target == window || IsChild(window, target)); }

}  // namespace

void NativeProcessPendingEvents(WindowHandle accepting, int budget_ms) {
  HWND dialog = static_cast<HWND>(accepting);
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(budget_ms > 0 ? budget_ms : 0);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // WM_QUIT belongs to the loop around the command.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    const bool for_dialog = IsInside(dialog, message.hwnd);
    if (IsInput(message) && !for_dialog) continue;
    if (!(for_dialog && IsDialogMessageW(dialog, &message))) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (GetTickCount64() >= end) return;
  }
}

}  // namespace ui::win32
