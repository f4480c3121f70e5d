/*
 * Keeps the state of a dialog's controls in memory and carries changes in two directions. Calls
 * from the dialog logic store the new state first and then tell the observer, so a backend that
 * reads back sees the new value. The User functions store what the user did, and where a handler
 * may care they send a command or notification to the owner dialog. Geometry, scrolling and
 * in-place editing are passed to the list's peer when there is one.
 */
#include "ui/controls.h"

#include <algorithm>
#include <cstring>

#include "encoding/cp932.h"
#include "ui/dialog.h"

namespace ui {
namespace {
// ItemText returns a reference, so a cell that does not exist needs an object that outlives the
// call.
const CString kEmpty;
}

// The template entry is held by reference and must outlive the control; its text is converted to
// CP932 here.
Control::Control(CDialog& owner, const ControlTemplate& resource)
    : m_owner(owner), m_resource(resource), m_text(encoding::Sjis(resource.text)) {
  // A list view's window text is not shown, and an edit starts empty.
  if (resource.kind == ControlKind::Edit) m_text.Empty();
}

void Control::Notify(ControlChange change, int row) {
  if (m_observer) m_observer->ControlChanged(change, row);
}

void Control::SetText(const CString& text) {
  m_text = text;
  Notify(ControlChange::Text);
  if (Kind() == ControlKind::Edit) m_owner.SendCommand(Id(), EN_CHANGE);
}

void Control::SetCheck(int check) {
  m_check = check;
  Notify(ControlChange::Text);
}

// The observer is not told, since the report comes from the backend that shows the edit.
void Control::UserEditText(const CString& text) {
  m_text = text;
  m_owner.SendCommand(Id(), EN_CHANGE);
}

void Control::UserClick() {
  if (Kind() == ControlKind::CheckBox) {
    // Toggled before BN_CLICKED, so the handler reads the new state. A check of 2 becomes 1, then
    // alternates between 0 and 1.
    m_check = m_check == 1 ? 0 : 1;
    Notify(ControlChange::Text);
  }
  m_owner.SendCommand(Id(), BN_CLICKED);
}

// --- ListView ---------------------------------------------------------------

void ListView::SetExtendedStyle(DWORD style) {
  m_extendedStyle = style;
  Notify(ControlChange::Columns);
}

int ListView::InsertColumn(int column, const CString& heading, int format, int width) {
  // A position outside the columns is moved to the nearest end: with two columns, 9 becomes 2. The
  // caller gets the position really used.
  column = std::clamp(column, 0, ColumnCount());
  m_columns.insert(m_columns.begin() + column, ListColumn{heading, format, width});
  Notify(ControlChange::Columns);
  return column;
}

int ListView::InsertItem(int row, const CString& label) {
  if (row < 0) return -1;
  // A row past the end is appended: 99 in a list of three rows becomes 3, which is also returned.
  row = std::min(row, GetItemCount());
  Row item;
  item.cells.push_back(label);
  m_rows.insert(m_rows.begin() + row, std::move(item));
  // The mark stays with its row: a mark at 2 becomes 3 when a row goes in at 1. A mark of -1 is
  // below any valid row and is left alone.
  if (m_selectionMark >= row) ++m_selectionMark;
  Notify(ControlChange::RowInserted, row);
  return row;
}

bool ListView::SetItemText(int row, int column, const CString& text) {
  if (row < 0 || row >= GetItemCount() || column < 0) return false;
  std::vector<CString>& cells = m_rows[row].cells;
  // Rows start with the label only and grow on demand: writing column 3 of a new row makes four
  // cells, with 1 and 2 empty.
  if (static_cast<size_t>(column) >= cells.size()) cells.resize(column + 1);
  cells[column] = text;
  Notify(ControlChange::RowText, row);
  return true;
}

const CString& ListView::ItemText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0) return kEmpty;
  const std::vector<CString>& cells = m_rows[row].cells;
  return static_cast<size_t>(column) < cells.size() ? cells[column] : kEmpty;
}

// The search begins after start, so -1 begins at row 0 and passing the last hit continues behind
// it. With neither the selected nor the focused flag, wanted is 0 and the next row matches
// whatever its states; with both, a row needs both.
int ListView::GetNextItem(int start, UINT flags) const {
  const UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  for (int row = std::max(start + 1, 0); row < GetItemCount(); ++row) {
    if ((m_rows[row].states & wanted) == wanted) return row;
  }
  return -1;
}

void ListView::ClearFocusExcept(int row) {
  for (int other = 0; other < GetItemCount(); ++other) {
    if (other != row) m_rows[other].states &= ~LVIS_FOCUSED;
  }
}

bool ListView::SetItemState(int row, UINT state, UINT mask) {
  if (row < -1 || row >= GetItemCount()) return false;
  // Only bits in mask change: state 0 with mask LVIS_SELECTED deselects a row and leaves its focus
  // as it was.
  auto apply = [&](Row& item) { item.states = (item.states & ~mask) | (state & mask); };
  if (row == -1) {
    std::for_each(m_rows.begin(), m_rows.end(), apply);
  } else {
    // Only one row can hold the focus.
    if (mask & state & LVIS_FOCUSED) ClearFocusExcept(row);
    apply(m_rows[row]);
  }
  Notify(ControlChange::States, row);
  return true;
}

UINT ListView::GetItemState(int row, UINT mask) const {
  if (row < 0 || row >= GetItemCount()) return 0;
  return m_rows[row].states & mask;
}

int ListView::SetSelectionMark(int row) {
  const int old = m_selectionMark;
  m_selectionMark = row;
  return old;
}

bool ListView::DeleteAllItems() {
  m_rows.clear();
  // The old mark would name a row that is gone.
  m_selectionMark = -1;
  Notify(ControlChange::Rows);
  return true;
}

void ListView::EditLabel(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  if (m_peer) m_peer->BeginLabelEdit(row);
}

bool ListView::EnsureVisible(int row) {
  if (row < 0 || row >= GetItemCount()) return false;
  if (m_peer) m_peer->EnsureVisible(row);
  return true;
}

int ListView::SubItemHitTest(LVHITTESTINFO& info) {
  // Preset to a miss, so without a peer the caller gets -1.
  info.iItem = -1;
  info.iSubItem = 0;
  info.flags = LVHT_NOWHERE;
  if (m_peer) m_peer->SubItemHitTest(info);
  return info.iItem;
}

POINT ListView::ScreenToClient(POINT screen) { return m_peer ? m_peer->ScreenToClient(screen) : screen; }

void ListView::UserSetStates(int row, UINT states) {
  if (row < 0 || row >= GetItemCount()) return;
  if (states & LVIS_FOCUSED) ClearFocusExcept(row);
  // Replaces the whole set of states, unlike SetItemState, which changes only the masked bits.
  m_rows[row].states = states;
}

void ListView::UserKeyDown(WORD virtual_key) {
  NMLVKEYDOWN key;
  key.hdr.idFrom = Id();
  key.hdr.code = LVN_KEYDOWN;
  key.wVKey = virtual_key;
  Owner().SendNotify(key.hdr);
}

void ListView::UserDoubleClick() {
  NMHDR header;
  header.idFrom = Id();
  header.code = NM_DBLCLK;
  Owner().SendNotify(header);
}

void ListView::UserEndLabelEdit(int row, const CString& text) {
  if (row < 0 || row >= GetItemCount()) return;
  NMLVDISPINFO info;
  info.hdr.idFrom = Id();
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.iItem = row;
  info.item.pszText = text;
  // A result of 0, which is also what a dialog without a handler returns, keeps the old label.
  // SetItemText tells the observer, so the view follows an accepted one.
  if (Owner().SendNotify(info.hdr)) SetItemText(row, 0, text);
}

// --- ComboBox ---------------------------------------------------------------

int ComboBox::AddString(const CString& text) {
  m_items.push_back(text);
  Notify(ControlChange::Items);
  return GetCount() - 1;
}

int ComboBox::SetCurSel(int index) {
  // An index outside the items becomes -1: with three items, 3 clears the selection.
  m_selection = (index >= 0 && index < GetCount()) ? index : -1;
  Notify(ControlChange::Items);
  return m_selection;
}

void ComboBox::UserSelect(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_selection = index;
  Owner().SendCommand(Id(), CBN_SELCHANGE);
}

// --- ProgressBar ------------------------------------------------------------

void ProgressBar::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = std::max(lower, upper);
  // The old position may lie outside the new range: 50 becomes 20 after SetRange(0, 20).
  m_position = std::clamp(m_position, m_lower, m_upper);
  Notify(ControlChange::Progress);
}

int ProgressBar::SetPos(int position) {
  const int old = m_position;
  m_position = std::clamp(position, m_lower, m_upper);
  Notify(ControlChange::Progress);
  return old;
}

}  // namespace ui

int CListCtrl::GetItemText(int row, int column, char* buffer, int length) const {
  if (length <= 0) return 0;
  const CString& text = m_list->ItemText(row, column);
  // One byte is kept for the terminator: a length of 4 takes "abc" from "abcdef" and returns 3. A
  // length of 0 or less leaves the buffer untouched.
  const int copied = std::min(text.GetLength(), length - 1);
  std::memcpy(buffer, text.str().data(), copied);
  buffer[copied] = '\0';
  return copied;
}
