// A dialog's Win32 window: created modeless from its template in memory,
// run by a modal loop of its own, its controls changed by the bridge and
// their notifications decoded for it.
// <windows.h> first: the other Windows headers need its declarations.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ui/win32/native_dialog_template.h"
#include "ui/win32/native_icon.h"
#include "ui/win32/native_interface.h"
#include "ui/win32/native_text.h"

namespace ui::win32 {
namespace {

constexpr UINT kMirroredStates = LVIS_SELECTED | LVIS_FOCUSED;

// A list view measures and repaints itself after every row changed while it
// draws: listing a folder of thousands of documents took seconds that way
// (2000 rows: 0.55 s under Wine, 8 ms with drawing off). Rows changed from
// code are therefore changed with drawing off, and drawing comes back when
// the program next waits for input (this message, posted to the dialog), or
// at once before the list scrolls or edits a label.
constexpr UINT kResumeListDrawing = WM_APP + 1;

std::wstring WindowText(HWND window) {
  std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return text;
}

void SetListCell(HWND list, int row, int column, const std::string& text_cp932) {
  std::wstring text = WideFromCp932(text_cp932);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

class Win32Dialog final : public NativeDialog {
 public:
  Win32Dialog(const NativeDialogTemplate& layout, HWND owner, DialogEvents& events);
  ~Win32Dialog() override;

  WindowHandle Window() const override { return m_window; }
  void RunModalLoop() override;
  void EndModalLoop() override;
  void ShowModeless() override;
  void FocusControl(int control) override;
  void SetIcon(NativeIcon icon, bool big) override;
  bool IsIconic() const override { return ::IsIconic(m_window); }
  NativeSize TemplateClientSize() const override { return m_templateClient; }
  NativeRect TemplateRect(int control) const override;
  void PlaceControl(int control, NativeRect rect) override;
  NativeSize ClientSize() const override;
  void SetClientSize(NativeSize size) override;

  void SetText(int control, const std::string& text_cp932) override;
  void SetCheck(int control, int check) override;
  void SetListExtendedStyle(int control, std::uint32_t style) override;
  void SetListColumns(int control, const std::vector<NativeListColumn>& columns) override;
  void InsertListRow(int control, int row, const std::vector<std::string>& cells_cp932) override;
  void SetListRow(int control, int row, const std::vector<std::string>& cells_cp932) override;
  void DeleteAllListRows(int control) override;
  std::uint32_t ListRowStates(int control, int row) const override;
  void SetListRowStates(int control, int row, std::uint32_t states) override;
  void EditListLabel(int control, int row) override;
  void EnsureListRowVisible(int control, int row) override;
  NativePoint ListScreenToClient(int control, NativePoint screen) const override;
  NativeHitTest ListSubItemHitTest(int control, NativePoint client) const override;
  void SetComboItems(int control, const std::vector<std::string>& items_cp932) override;
  void SetComboSelection(int control, int index) override;
  void SetProgress(int control, int lower, int upper, int position) override;

 private:
  // Marks a change made from code for as long as it lives: the
  // notifications it raises (EN_CHANGE of WM_SETTEXT, LVN_ITEMCHANGED of
  // LVM_SETITEMSTATE, ...) are not the user's and are not reported.
  class CodeChange {
   public:
    explicit CodeChange(Win32Dialog& dialog) : m_dialog(dialog) { ++m_dialog.m_codeChanges; }
    ~CodeChange() { --m_dialog.m_codeChanges; }
    CodeChange(const CodeChange&) = delete;
    CodeChange& operator=(const CodeChange&) = delete;

   private:
    Win32Dialog& m_dialog;
  };

  static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void HandleCommand(int id, int code, HWND from);
  bool HandleNotify(const NMHDR& header, LRESULT& result);
  INT_PTR ControlColour(UINT message, HDC dc, HWND from) const;
  void ReportListStates(int control, const NMLISTVIEW& change);
  void HandleSize(WPARAM kind, LPARAM size);
  // The frame's extents around a client area, with the menu bar.
  RECT FrameOf(RECT client) const;
  void SuspendListDrawing(int control, HWND list);
  void ResumeListDrawing(int control);

  void Show();
  void CollectControls(const NativeDialogTemplate& layout);
  void AttachMenu(const NativeDialogTemplate& layout);
  void Centre();
  void RestoreOwner();
  HWND ControlWindow(int control) const;
  int IndexOf(HWND window) const;
  bool Reporting() const { return m_codeChanges == 0 && !m_closing; }

  DialogEvents& m_events;
  HWND m_owner;
  HWND m_window = nullptr;
  bool m_centred;
  std::vector<NativeControlKind> m_kinds;
  std::vector<HWND> m_controls;
  std::vector<bool> m_drawingSuspended;  // per control: a list changed with drawing off
  std::vector<NativeRect> m_templateRects;
  NativeSize m_templateClient;
  NativeSize m_knownClient;  // the client size last reported
  POINT m_minimumWindow{0, 0};  // the window's size at its template's; zero until known
  HBRUSH m_background = nullptr;
  COLORREF m_backgroundColour = 0;
  COLORREF m_textColour = 0;
  HICON m_smallIcon = nullptr;
  HICON m_bigIcon = nullptr;
  int m_firstFocus = -1;
  int m_codeChanges = 0;
  bool m_ended = false;
  bool m_closing = false;
  bool m_ownerDisabled = false;
};

Win32Dialog::Win32Dialog(const NativeDialogTemplate& layout, HWND owner, DialogEvents& events)
    : m_events(events), m_owner(owner), m_centred(layout.x == 0 && layout.y == 0) {
  for (const NativeControlTemplate& control : layout.controls) m_kinds.push_back(control.kind);
  if (layout.colours.set) {
    m_background = CreateSolidBrush(layout.colours.background);
    m_backgroundColour = layout.colours.background;
    m_textColour = layout.colours.text;
  }
  const std::vector<std::uint16_t> words = BuildDialogTemplate(layout);
  {
    const CodeChange creating(*this);
    m_window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                          owner, &DialogProcedure, reinterpret_cast<LPARAM>(this));
  }
  if (!m_window) throw std::runtime_error("the dialog window cannot be created");
  try {
    CollectControls(layout);
  } catch (...) {
    // The window must not outlive the object its procedure points to.
    DestroyWindow(m_window);
    throw;
  }
  AttachMenu(layout);
  for (const NativeControlTemplate& control : layout.controls) {
    RECT rect{control.x, control.y, control.x + control.width, control.y + control.height};
    MapDialogRect(m_window, &rect);
    m_templateRects.push_back(NativeRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
  }
  RECT client{};
  GetClientRect(m_window, &client);
  m_templateClient = NativeSize{client.right, client.bottom};
  m_knownClient = m_templateClient;
  RECT window{};
  GetWindowRect(m_window, &window);
  m_minimumWindow = POINT{window.right - window.left, window.bottom - window.top};
}

NativeRect Win32Dialog::TemplateRect(int control) const { return m_templateRects.at(control); }

void Win32Dialog::PlaceControl(int control, NativeRect rect) {
  SetWindowPos(ControlWindow(control), nullptr, rect.x, rect.y, rect.width, rect.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(ControlWindow(control), nullptr, TRUE);
}

RECT Win32Dialog::FrameOf(RECT client) const {
  AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_STYLE)), GetMenu(m_window) != nullptr,
                     static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_EXSTYLE)));
  return client;
}

NativeSize Win32Dialog::ClientSize() const {
  if (!IsZoomed(m_window)) {
    RECT client{};
    GetClientRect(m_window, &client);
    return NativeSize{client.right, client.bottom};
  }
  // Maximised: the size it goes back to.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(m_window, &placement);
  const RECT frame = FrameOf(RECT{0, 0, 0, 0});
  const RECT& normal = placement.rcNormalPosition;
  return NativeSize{static_cast<int>((normal.right - normal.left) - (frame.right - frame.left)),
                    static_cast<int>((normal.bottom - normal.top) - (frame.bottom - frame.top))};
}

void Win32Dialog::SetClientSize(NativeSize size) {
  if (!(GetWindowLongPtrW(m_window, GWL_STYLE) & WS_THICKFRAME)) return;
  const RECT frame = FrameOf(RECT{0, 0, std::max(size.width, m_templateClient.width),
                                  std::max(size.height, m_templateClient.height)});
  const CodeChange sizing(*this);
  SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::HandleSize(WPARAM kind, LPARAM size) {
  if (kind == SIZE_MINIMIZED || m_templateRects.empty()) return;
  const NativeSize client{LOWORD(size), HIWORD(size)};
  const bool changed = client.width != m_knownClient.width || client.height != m_knownClient.height;
  m_knownClient = client;
  m_events.Resized(client, Reporting() && changed);
  RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

Win32Dialog::~Win32Dialog() {
  m_closing = true;
  RestoreOwner();
  if (m_window) DestroyWindow(m_window);
  if (m_bigIcon) DestroyIcon(m_bigIcon);
  if (m_smallIcon) DestroyIcon(m_smallIcon);
  if (m_background) DeleteObject(m_background);
}

void Win32Dialog::CollectControls(const NativeDialogTemplate& layout) {
  // The dialog manager creates the controls in template order, each one
  // below the last in the z-order, so the child chain is the template's.
  for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    m_controls.push_back(child);
  }
  bool same = m_controls.size() == layout.controls.size();
  for (size_t index = 0; same && index < m_controls.size(); ++index) {
    // Ids are 16 bits wide in WM_COMMAND; the labels' -1 is 0xFFFF there.
    same = LOWORD(GetDlgCtrlID(m_controls[index])) == LOWORD(layout.controls[index].id);
  }
  if (!same) throw std::logic_error("the dialog's windows do not follow its template");
  m_drawingSuspended.assign(m_controls.size(), false);
  for (size_t index = 0; index < m_controls.size(); ++index) {
    // The list's notifications come as the W forms (LVN_ENDLABELEDITW).
    if (m_kinds[index] == NativeControlKind::ListView) SendMessageW(m_controls[index], CCM_SETUNICODEFORMAT, TRUE, 0);
  }
}

void Win32Dialog::AttachMenu(const NativeDialogTemplate& layout) {
  if (layout.menu.empty()) return;
  HMENU bar = CreateMenu();
  for (const NativeMenuItem& item : layout.menu) {
    AppendMenuW(bar, MF_STRING, static_cast<UINT_PTR>(item.command_id), WideFromUtf8(item.text_utf8).c_str());
  }
  SetMenu(m_window, bar);  // destroyed with the window
  // The template's size is the client area; the bar takes its room above
  // it, as it does when a template names its menu.
  RECT client{0, 0, layout.width, layout.height};
  MapDialogRect(m_window, &client);
  RECT frame = client;
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_STYLE)), TRUE,
                     static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_EXSTYLE)));
  SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A bar that wraps onto a second line takes more than one line's room.
  RECT actual{};
  GetClientRect(m_window, &actual);
  const int missing = client.bottom - actual.bottom;
  if (missing > 0) {
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + missing,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Dialog::Centre() {
  // A template at (0, 0) is centred: over the owner, or on the work area
  // for a window without one; never pushed off the work area.
  if (!m_centred) return;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT area = work;
  if (m_owner) GetWindowRect(m_owner, &area);
  RECT window{};
  GetWindowRect(m_window, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  int left = area.left + (area.right - area.left - width) / 2;
  int top = area.top + (area.bottom - area.top - height) / 2;
  if (left + width > work.right) left = work.right - width;
  if (top + height > work.bottom) top = work.bottom - height;
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  SetWindowPos(m_window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::Show() {
  Centre();
  // Over its owner: the owner takes no input until the window goes.
  if (m_owner && IsWindowEnabled(m_owner)) {
    EnableWindow(m_owner, FALSE);
    m_ownerDisabled = true;
  }
  ShowWindow(m_window, SW_SHOWNORMAL);
  SetForegroundWindow(m_window);
  if (m_firstFocus >= 0) FocusControl(m_firstFocus);
  UpdateWindow(m_window);
}

void Win32Dialog::ShowModeless() { Show(); }

void Win32Dialog::RunModalLoop() {
  if (m_ended) return;
  Show();
  MSG message;
  while (!m_ended) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // WM_QUIT belongs to an outer loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (!IsDialogMessageW(m_window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  RestoreOwner();
}

void Win32Dialog::EndModalLoop() {
  m_ended = true;
  // The owner is enabled before the dialog hides, so that it takes the
  // activation back, as EndDialog does.
  const bool active = GetActiveWindow() == m_window;
  RestoreOwner();
  ShowWindow(m_window, SW_HIDE);
  if (active && m_owner) SetActiveWindow(m_owner);
}

void Win32Dialog::RestoreOwner() {
  if (!m_ownerDisabled) return;
  EnableWindow(m_owner, TRUE);
  m_ownerDisabled = false;
}

void Win32Dialog::FocusControl(int control) {
  m_firstFocus = control;
  HWND window = ControlWindow(control);
  // WM_NEXTDLGCTL, not SetFocus: the dialog manager also moves the default
  // push button's frame.
  if (window && IsWindowVisible(m_window))
    SendMessageW(m_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window), TRUE);
}

void Win32Dialog::SetIcon(NativeIcon, bool big) {
  // The one icon resource holds both pictures: 32 × 32 for the big icon,
  // 16 × 16 for the small one.
  HICON& icon = big ? m_bigIcon : m_smallIcon;
  if (!icon) icon = CreateApplicationIcon(big ? 32 : 16);
  SendMessageW(m_window, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

HWND Win32Dialog::ControlWindow(int control) const {
  return control >= 0 && control < static_cast<int>(m_controls.size()) ? m_controls[control] : nullptr;
}

int Win32Dialog::IndexOf(HWND window) const {
  for (size_t index = 0; index < m_controls.size(); ++index) {
    if (m_controls[index] == window) return static_cast<int>(index);
  }
  return -1;
}

// --- Model to native ------------------------------------------------------------

void Win32Dialog::SetText(int control, const std::string& text_cp932) {
  HWND window = ControlWindow(control);
  if (!window) return;
  const std::wstring text = WideFromCp932(text_cp932);
  if (WindowText(window) == text) return;
  const CodeChange change(*this);
  SetWindowTextW(window, text.c_str());
}

void Win32Dialog::SetCheck(int control, int check) {
  HWND window = ControlWindow(control);
  if (!window) return;
  const CodeChange change(*this);
  SendMessageW(window, BM_SETCHECK, check, 0);
}

void Win32Dialog::SetListExtendedStyle(int control, std::uint32_t style) {
  HWND list = ControlWindow(control);
  if (!list) return;
  const CodeChange change(*this);
  // Mask 0: every extended style takes the value given.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style);
}

void Win32Dialog::SetListColumns(int control, const std::vector<NativeListColumn>& columns) {
  HWND list = ControlWindow(control);
  if (!list) return;
  const CodeChange change(*this);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  int existing = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  // Columns are only ever added by the framework; existing ones are
  // updated in place (column 0 of a list view cannot always be deleted).
  for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
    std::wstring heading = WideFromCp932(columns[column].heading_cp932);
    LVCOLUMNW item{};
    item.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    item.fmt = columns[column].format;
    item.cx = columns[column].width_pixels;
    item.pszText = heading.data();
    item.iSubItem = column;
    SendMessageW(list, column < existing ? LVM_SETCOLUMNW : LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&item));
  }
  while (existing > static_cast<int>(columns.size()) && existing > 1)
    SendMessageW(list, LVM_DELETECOLUMN, --existing, 0);
}

void Win32Dialog::InsertListRow(int control, int row, const std::vector<std::string>& cells_cp932) {
  HWND list = ControlWindow(control);
  if (!list) return;
  const CodeChange change(*this);
  SuspendListDrawing(control, list);
  std::wstring label = WideFromCp932(cells_cp932.empty() ? std::string() : cells_cp932[0]);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = label.data();
  const int inserted = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (inserted < 0) return;
  for (size_t column = 1; column < cells_cp932.size(); ++column) {
    SetListCell(list, inserted, static_cast<int>(column), cells_cp932[column]);
  }
}

void Win32Dialog::SetListRow(int control, int row, const std::vector<std::string>& cells_cp932) {
  HWND list = ControlWindow(control);
  if (!list) return;
  const CodeChange change(*this);
  SuspendListDrawing(control, list);
  for (size_t column = 0; column < cells_cp932.size(); ++column) {
    SetListCell(list, row, static_cast<int>(column), cells_cp932[column]);
  }
}

void Win32Dialog::DeleteAllListRows(int control) {
  HWND list = ControlWindow(control);
  if (!list) return;
  const CodeChange change(*this);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
}

std::uint32_t Win32Dialog::ListRowStates(int control, int row) const {
  HWND list = ControlWindow(control);
  if (!list) return 0;
  return static_cast<std::uint32_t>(SendMessageW(list, LVM_GETITEMSTATE, row, kMirroredStates));
}

void Win32Dialog::SetListRowStates(int control, int row, std::uint32_t states) {
  HWND list = ControlWindow(control);
  if (!list) return;
  const CodeChange change(*this);
  SuspendListDrawing(control, list);
  LVITEMW item{};
  item.stateMask = kMirroredStates;
  item.state = states & kMirroredStates;
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void Win32Dialog::EditListLabel(int control, int row) {
  HWND list = ControlWindow(control);
  if (!list) return;
  ResumeListDrawing(control);
  // A list view edits a label only while it has the focus.
  SetFocus(list);
  SendMessageW(list, LVM_EDITLABELW, row, 0);
}

void Win32Dialog::EnsureListRowVisible(int control, int row) {
  HWND list = ControlWindow(control);
  if (!list) return;
  ResumeListDrawing(control);
  SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

void Win32Dialog::SuspendListDrawing(int control, HWND list) {
  if (m_drawingSuspended[control]) return;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  m_drawingSuspended[control] = true;
  PostMessageW(m_window, kResumeListDrawing, static_cast<WPARAM>(control), 0);
}

void Win32Dialog::ResumeListDrawing(int control) {
  if (control < 0 || control >= static_cast<int>(m_drawingSuspended.size()) || !m_drawingSuspended[control]) return;
  m_drawingSuspended[control] = false;
  HWND list = ControlWindow(control);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

NativePoint Win32Dialog::ListScreenToClient(int control, NativePoint screen) const {
  HWND list = ControlWindow(control);
  POINT point{screen.x, screen.y};
  if (list) ::ScreenToClient(list, &point);
  return NativePoint{point.x, point.y};
}

NativeHitTest Win32Dialog::ListSubItemHitTest(int control, NativePoint client) const {
  HWND list = ControlWindow(control);
  if (!list) return NativeHitTest{};
  LVHITTESTINFO hit{};
  hit.pt = POINT{client.x, client.y};
  SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  return NativeHitTest{hit.iItem, hit.iSubItem, hit.flags};
}

void Win32Dialog::SetComboItems(int control, const std::vector<std::string>& items_cp932) {
  HWND combo = ControlWindow(control);
  if (!combo) return;
  const CodeChange change(*this);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items_cp932) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromCp932(item).c_str()));
  }
}

void Win32Dialog::SetComboSelection(int control, int index) {
  HWND combo = ControlWindow(control);
  if (!combo) return;
  const CodeChange change(*this);
  // -1 clears the field; CB_SETCURSEL raises no CBN_SELCHANGE.
  SendMessageW(combo, CB_SETCURSEL, index, 0);
}

void Win32Dialog::SetProgress(int control, int lower, int upper, int position) {
  HWND bar = ControlWindow(control);
  if (!bar) return;
  SendMessageW(bar, PBM_SETRANGE32, lower, upper);
  SendMessageW(bar, PBM_SETPOS, position, 0);
}

// --- Native to model ------------------------------------------------------------

INT_PTR CALLBACK Win32Dialog::DialogProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    reinterpret_cast<Win32Dialog*>(lparam)->m_window = window;
    // FALSE: the framework sets the focus (FocusControl).
    return FALSE;
  }
  auto* self = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  return self ? self->HandleMessage(message, wparam, lparam) : FALSE;
}

INT_PTR Win32Dialog::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      HandleCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return TRUE;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (!HandleNotify(*reinterpret_cast<const NMHDR*>(lparam), result)) return FALSE;
      SetWindowLongPtrW(m_window, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case kResumeListDrawing:
      ResumeListDrawing(static_cast<int>(wparam));
      return TRUE;
    case WM_SIZE:
      HandleSize(wparam, lparam);
      return TRUE;
    case WM_GETMINMAXINFO:
      // Never smaller than the template.
      if (m_minimumWindow.x > 0) reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = m_minimumWindow;
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ControlColour(message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    default:
      return FALSE;
  }
}

void Win32Dialog::HandleCommand(int id, int code, HWND from) {
  if (m_closing) return;
  if (!from) {
    // A menu command, or the dialog manager's IDOK (Enter) and IDCANCEL
    // (Esc, the close box) when no button of that id exists.
    m_events.Command(id, code);
    return;
  }
  const int control = IndexOf(from);
  if (control < 0 || !Reporting()) return;
  switch (m_kinds[control]) {
    case NativeControlKind::PushButton:
    case NativeControlKind::CheckBox:
      if (code == BN_CLICKED) m_events.ButtonClicked(control);
      return;
    case NativeControlKind::Edit:
      if (code == EN_CHANGE) m_events.EditChanged(control, Cp932FromWide(WindowText(from)));
      return;
    case NativeControlKind::ComboBox:
      if (code == CBN_SELCHANGE) {
        m_events.ComboSelected(control, static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0)));
      }
      return;
    case NativeControlKind::Static:
    case NativeControlKind::ListView:
    case NativeControlKind::ProgressBar:
      return;
  }
}

bool Win32Dialog::HandleNotify(const NMHDR& header, LRESULT& result) {
  const int control = IndexOf(header.hwndFrom);
  if (control < 0 || m_kinds[control] != NativeControlKind::ListView) return false;
  result = 0;
  if (!Reporting()) return header.code == LVN_ENDLABELEDITW;
  switch (header.code) {
    case LVN_ITEMCHANGED:
      ReportListStates(control, reinterpret_cast<const NMLISTVIEW&>(header));
      return true;
    case LVN_KEYDOWN:
      m_events.ListKeyDown(control, reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
      return true;
    case NM_DBLCLK:
      m_events.ListDoubleClick(control);
      return true;
    case LVN_ENDLABELEDITW: {
      // FALSE: the native label never takes the text itself; the model
      // sets it when its handler accepts, and the mirror shows it.
      const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(header);
      if (edit.item.pszText) m_events.ListLabelEdited(control, edit.item.iItem, Cp932FromWide(edit.item.pszText));
      result = FALSE;
      return true;
    }
    default:
      return false;
  }
}

void Win32Dialog::ReportListStates(int control, const NMLISTVIEW& change) {
  if (!(change.uChanged & LVIF_STATE)) return;
  HWND list = m_controls[control];
  const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  if (change.iItem >= 0) {
    if (((change.uNewState ^ change.uOldState) & kMirroredStates) == 0) return;
    m_events.ListStatesChanged(control, change.iItem, change.uNewState & kMirroredStates, mark);
    return;
  }
  // Item -1: the change applies to every row.
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) m_events.ListStatesChanged(control, row, ListRowStates(control, row), mark);
}

INT_PTR Win32Dialog::ControlColour(UINT message, HDC dc, HWND from) const {
  // The program's dialog colours paint the surface, the labels and the
  // check box; around a push button's face only the surface shows. Edits,
  // the list and the combo box keep the system's colours.
  if (!m_background) return FALSE;
  if (message == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(m_background);
  const int control = IndexOf(from);
  if (control < 0) return FALSE;
  const NativeControlKind kind = m_kinds[control];
  if (message == WM_CTLCOLORSTATIC && (kind == NativeControlKind::Static || kind == NativeControlKind::CheckBox)) {
    SetTextColor(dc, m_textColour);
    SetBkColor(dc, m_backgroundColour);
    return reinterpret_cast<INT_PTR>(m_background);
  }
  if (message == WM_CTLCOLORBTN && kind == NativeControlKind::PushButton)
    return reinterpret_cast<INT_PTR>(m_background);
  return FALSE;
}

}  // namespace

std::unique_ptr<NativeDialog> CreateNativeDialog(const NativeDialogTemplate& layout, WindowHandle owner,
                                                 DialogEvents& events) {
  return std::make_unique<Win32Dialog>(layout, static_cast<HWND>(owner), events);
}

}  // namespace ui::win32
