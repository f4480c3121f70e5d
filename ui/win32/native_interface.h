// The seam of the Win32 backend.
//
// The dialog framework's ui/win_types.h declares BOOL, UINT, POINT, NMHDR,
// LVITEM, WM_COMMAND, IDOK, ... with the Windows values, as the dialog logic's
// own types; <windows.h> declares the same names, many of them as macros. The
// two can never meet in one translation unit, so the backend is cut in two:
//
//   native files   native_*.cpp and programs/win32/main.cpp: include <windows.h>,
//                  <commctrl.h>, <shlobj.h> and this header, and no header of
//                  the framework or the dialog logic;
//   bridge files   win32_*.cpp, control_bindings.cpp and
//                  programs/win32/window_program.cpp:
//                  include the framework's headers and this header, and never
//                  a Windows header.
//
// This header holds only standard C++: window handles are void*, numbers
// carry the Windows values (styles, notification codes, virtual keys, item
// states) as int or std::uint32_t, and each text says its encoding in its
// name: CP932 for what the controls hold (the framework's texts), UTF-8 for
// the template's own strings and for native paths. The native half converts
// to UTF-16 at the API. What the user does comes back through the abstract
// DialogEvents, which the bridge implements.
//
// Controls are addressed by their index in the dialog's template (the order
// of CDialog::Controls()), since several labels share the id -1.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui::win32 {

using WindowHandle = void*;  // an HWND; null for none

enum class NativeControlKind { PushButton, CheckBox, Edit, Static, ListView, ComboBox, ProgressBar };

struct NativeControlTemplate {
  int id;
  NativeControlKind kind;
  std::string text_cp932;
  int x, y, width, height;  // dialog units
  std::uint32_t style;      // the template's styles, Windows' own values
};

struct NativeRect {
  int x = 0, y = 0, width = 0, height = 0;  // pixels of the dialog's client area
};

struct NativeSize {
  int width = 0, height = 0;  // pixels
};

struct NativeMenuItem {
  int command_id;
  std::string text_utf8;
};

struct NativeColours {
  bool set = false;
  std::uint32_t background = 0;  // COLORREF of the dialog surface
  std::uint32_t text = 0;        // COLORREF of labels and check boxes
};

struct NativeDialogTemplate {
  std::string caption_utf8;
  std::string font_name_utf8;
  int font_points = 0;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units; (0, 0): centred
  std::uint32_t style = 0;
  std::uint32_t extended_style = 0;
  std::vector<NativeMenuItem> menu;             // commands on the bar; empty: no menu
  std::vector<NativeControlTemplate> controls;  // template order, the tab order
  NativeColours colours;
};

struct NativePoint {
  long x = 0;
  long y = 0;
};

struct NativeListColumn {
  std::string heading_cp932;
  int format = 0;  // LVCFMT_*
  int width_pixels = 0;
};

struct NativeHitTest {
  int row = -1;
  int column = 0;
  std::uint32_t flags = 0;  // LVHT_*
};

enum class NativeIcon { Application };

// The user's actions on a dialog, as the native window procedure decodes
// them. Changes the bridge made itself are never reported back.
class DialogEvents {
 public:
  virtual ~DialogEvents() = default;
  // BN_CLICKED of a push button or check box (the native check box does not
  // toggle itself: the control's model does).
  virtual void ButtonClicked(int control) = 0;
  // WM_COMMAND without a control window: a menu command (code 0), or the
  // dialog manager's IDOK (Enter) and IDCANCEL (Esc, the close box).
  virtual void Command(int id, int code) = 0;
  // EN_CHANGE of an edit after the user changed its text.
  virtual void EditChanged(int control, const std::string& text_cp932) = 0;
  // CBN_SELCHANGE: the user picked a row of a drop-down list.
  virtual void ComboSelected(int control, int index) = 0;
  // LVN_ITEMCHANGED of one row's states (LVIS_SELECTED, LVIS_FOCUSED) made
  // by the user, with the list's selection mark after the change.
  virtual void ListStatesChanged(int control, int row, std::uint32_t states, int selection_mark) = 0;
  // LVN_KEYDOWN, with the virtual-key code.
  virtual void ListKeyDown(int control, int virtual_key) = 0;
  // NM_DBLCLK.
  virtual void ListDoubleClick(int control) = 0;
  // LVN_ENDLABELEDIT of an edit that was not cancelled. The native label
  // keeps its old text: the model sets the new one if its handler accepts.
  virtual void ListLabelEdited(int control, int row, const std::string& text_cp932) = 0;
  // WM_SIZE of a window not minimised: the controls are to be placed for
  // its new client size (PlaceControl); `by_user`: the user (the frame, the
  // maximise button) changed the size, not SetClientSize or the first show.
  virtual void Resized(NativeSize client, bool by_user) = 0;
};

// One dialog's window, made from its template in memory and modeless, with
// a modal loop of its own. Destroying it destroys the window.
class NativeDialog {
 public:
  virtual ~NativeDialog() = default;
  virtual WindowHandle Window() const = 0;

  // Centres and shows the window (the owner disabled meanwhile, as for a
  // modal dialog) and runs its messages through IsDialogMessageW until
  // EndModalLoop; returns at once if that was called before.
  virtual void RunModalLoop() = 0;
  // Re-enables the owner and hides the window; the loop then returns.
  virtual void EndModalLoop() = 0;
  // Centres and shows the window without a loop, the owner disabled until
  // the window is destroyed.
  virtual void ShowModeless() = 0;
  virtual void FocusControl(int control) = 0;
  virtual void SetIcon(NativeIcon icon, bool big) = 0;
  virtual bool IsIconic() const = 0;

  // A resizable template (WS_THICKFRAME) makes a window the user can make
  // larger, never smaller than its template's size.
  // The client area (below the menu bar) as the template sizes it, and a
  // control's place in it then (the template's dialog units in pixels).
  virtual NativeSize TemplateClientSize() const = 0;
  virtual NativeRect TemplateRect(int control) const = 0;
  virtual void PlaceControl(int control, NativeRect rect) = 0;
  // The client area's size, as it is when not maximised.
  virtual NativeSize ClientSize() const = 0;
  // Not below the template's size; reported as Resized, not by the user.
  virtual void SetClientSize(NativeSize size) = 0;

  // Model to native: every call mirrors a change the framework made.
  virtual void SetText(int control, const std::string& text_cp932) = 0;
  virtual void SetCheck(int control, int check) = 0;

  virtual void SetListExtendedStyle(int control, std::uint32_t style) = 0;
  virtual void SetListColumns(int control, const std::vector<NativeListColumn>& columns) = 0;
  virtual void InsertListRow(int control, int row, const std::vector<std::string>& cells_cp932) = 0;
  virtual void SetListRow(int control, int row, const std::vector<std::string>& cells_cp932) = 0;
  virtual void DeleteAllListRows(int control) = 0;
  virtual std::uint32_t ListRowStates(int control, int row) const = 0;
  virtual void SetListRowStates(int control, int row, std::uint32_t states) = 0;
  virtual void EditListLabel(int control, int row) = 0;
  virtual void EnsureListRowVisible(int control, int row) = 0;
  virtual NativePoint ListScreenToClient(int control, NativePoint screen) const = 0;
  virtual NativeHitTest ListSubItemHitTest(int control, NativePoint client) const = 0;

  virtual void SetComboItems(int control, const std::vector<std::string>& items_cp932) = 0;
  virtual void SetComboSelection(int control, int index) = 0;

  virtual void SetProgress(int control, int lower, int upper, int position) = 0;
};

// Creates the window hidden, owned by owner (null: none). events must
// outlive the dialog.
std::unique_ptr<NativeDialog> CreateNativeDialog(const NativeDialogTemplate& layout, WindowHandle owner,
                                                 DialogEvents& events);

// Handles the messages waiting in the thread's queue for at most budget_ms
// (painting, moving a window by its caption, timers, posted work), while a
// command works on this thread. Keyboard and mouse input, and clicks on a
// window's frame other than a drag of its caption, are dropped unless meant
// for `accepting` (null: no window), whose keys go through the dialog
// manager.
void NativeProcessPendingEvents(WindowHandle accepting, int budget_ms);

// The desktop's services.
// MessageBoxW with MB_OK or MB_YESNO; returns IDOK, IDYES or IDNO.
int NativeMessageBox(WindowHandle owner, const std::string& text_cp932, const std::string& caption_cp932,
                     std::uint32_t type);
// SHBrowseForFolderW, file-system folders only; the chosen folder as UTF-8,
// or nothing when cancelled or the choice has no file-system path.
// Opened at `initial_folder_utf8` when it is not empty.
std::optional<std::string> NativeBrowseForFolder(WindowHandle owner, const std::string& title_cp932,
                                                 const std::string& initial_folder_utf8);
// ShellExecuteW "open" of a UTF-8 path, shown normally; the result is not
// looked at.
void NativeOpen(WindowHandle owner, const std::string& path_utf8);
// GetKeyState(VK_CONTROL) as of the keyboard message being handled.
bool NativeControlKeyDown();
NativePoint NativeCursorPosition();
// Flushes the C streams and ends the process.
[[noreturn]] void NativeExitProcess(int code);

}  // namespace ui::win32
