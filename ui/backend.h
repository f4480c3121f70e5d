// The backend under the dialog framework: what shows the dialogs and talks
// to the desktop. The headless backend (tests), the Qt backend and the Win32
// backend (users) implement it; the dialog logic never sees which one runs.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ui/cstring.h"
#include "ui/win_types.h"

class CDialog;

namespace ui {

// The window of one dialog.
class DialogPeer {
 public:
  virtual ~DialogPeer() = default;
  // Runs until EndModalLoop is called (EndDialog); returns at once when the
  // dialog has already been ended.
  virtual void RunModalLoop() = 0;
  virtual void EndModalLoop() = 0;
  // Shows the window of a modeless dialog (CDialog::Create) without a loop
  // of its own, placed as a modal one would be; its owner takes no input
  // until the window goes.
  virtual void ShowModeless() = 0;
  virtual void FocusFirstTabStop() = 0;
  virtual void SetIcon(HICON icon, BOOL big) = 0;
  virtual bool IsIconic() const = 0;
  // The size of the window's client area (below its menu bar) in the
  // backend's pixels, as it is when not maximised. A size the user gives
  // the window (its frame, the maximise button) reaches the dialog as
  // WM_SIZE; one set here does not.
  virtual SIZE ClientSize() const = 0;
  // Taken as is when it is not below the template's size, else that size;
  // on a resizable template only.
  virtual void SetClientSize(SIZE size) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Creates the window of a dialog whose controls exist already; the peer
  // observes the controls and reports the user's actions to them.
  virtual std::unique_ptr<DialogPeer> CreateDialogPeer(CDialog& dialog) = 0;

  // A modal message box owned by the main window; text and caption are
  // CP932. Returns IDOK, IDYES or IDNO.
  virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type) = 0;

  // The folder browser (file-system folders only), owned by the main window,
  // opened at `initial_folder` (a native path of an existing folder, or
  // empty for the backend's own start). Returns the native path of the
  // chosen folder, or nothing on cancel.
  virtual std::optional<std::string> BrowseForFolder(const CString& title, const std::string& initial_folder) = 0;

  // Hands a file (native path) to the application the desktop associates
  // with it. The result is not reported.
  virtual void OpenWithDesktop(const std::string& native_path, bool owned_by_main_window) = 0;

  // Whether Ctrl was held when the current keyboard event was made.
  virtual bool IsControlDown() = 0;

  // The mouse cursor's position in screen coordinates.
  virtual POINT CursorPosition() = 0;

  // For a command that works on the thread that draws the windows: handles
  // the window system's pending events (painting, moving a window, timers)
  // for at most `budget`, without waiting for more. Only the window of
  // `accepting` takes input (null: none); keys, clicks and close requests
  // meant for any other window are dropped, never kept for later, so that
  // nothing the user did during the work reaches a window after it.
  virtual void ProcessPendingEvents(const CDialog* accepting, std::chrono::milliseconds budget) = 0;

  // Ends the process at once with the given exit code (open files are
  // closed); used when the settings cannot be saved.
  [[noreturn]] virtual void ExitProcess(int code) = 0;
};

// The backend in use; set once by the program (or a test) before any dialog
// is created.
void SetBackend(Backend* backend);
Backend& CurrentBackend();

}  // namespace ui
