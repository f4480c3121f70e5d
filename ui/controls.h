// The child controls of a dialog, held in memory by the framework.
//
// A control's state (text, check, rows, selection) lives here, whichever
// backend shows it: the headless backend shows nothing, the Qt backend mirrors
// it into widgets through the observer and reports the user's actions back
// through the User* functions, which raise the same notifications a Win32
// control raises. CListCtrl, CComboBox and CProgressCtrl are handles to these
// controls, bound with DDX_Control as their MFC namesakes are bound to a window.
#pragma once

#include <string>
#include <vector>

#include "ui/cstring.h"
#include "res/dialog_template.h"
#include "ui/win_types.h"

class CDialog;

namespace ui {

enum class ControlChange {
  Text,          // text or check state
  Rows,          // rows were rebuilt or deleted (all of them)
  RowInserted,   // the row argument was inserted
  RowText,       // a cell of the row argument changed
  States,        // item states changed (row argument, or -1 for several)
  Columns,       // columns or extended styles changed
  Items,         // combo box items or selection changed
  Progress,      // a progress bar's range or position changed
};

// A backend's view of one control.
class ControlObserver {
 public:
  virtual ~ControlObserver() = default;
  virtual void ControlChanged(ControlChange change, int row) = 0;
};

// What only the backend knows about a list view: geometry, the in-place
// editor and scrolling.
class ListViewPeer {
 public:
  virtual ~ListViewPeer() = default;
  virtual void BeginLabelEdit(int row) = 0;
  virtual void EnsureVisible(int row) = 0;
  virtual POINT ScreenToClient(POINT screen) = 0;
  virtual void SubItemHitTest(LVHITTESTINFO& info) = 0;
};

class Control {
 public:
  Control(CDialog& owner, const ControlTemplate& resource);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  int Id() const { return m_resource.id; }
  ControlKind Kind() const { return m_resource.kind; }
  const ControlTemplate& Resource() const { return m_resource; }
  CDialog& Owner() const { return m_owner; }

  const CString& GetText() const { return m_text; }
  // Sets the text from code. An edit then raises EN_CHANGE, as a Win32 edit
  // does on WM_SETTEXT; the dialog ignores it while a data exchange runs.
  void SetText(const CString& text);
  int GetCheck() const { return m_check; }
  void SetCheck(int check);

  // The user typed, pasted or cut in an edit: the new text, then EN_CHANGE.
  void UserEditText(const CString& text);
  // The user clicked a button or check box: an automatic check box toggles
  // first, then BN_CLICKED.
  void UserClick();

  void SetObserver(ControlObserver* observer) { m_observer = observer; }

 protected:
  void Notify(ControlChange change, int row = -1);

 private:
  CDialog& m_owner;
  const ControlTemplate& m_resource;
  CString m_text;
  int m_check = 0;
  ControlObserver* m_observer = nullptr;
};

struct ListColumn {
  CString heading;
  int format = LVCFMT_LEFT;
  int width = 0;
};

class ListView : public Control {
 public:
  using Control::Control;

  // Calls of the dialog logic (the list view messages).
  DWORD GetExtendedStyle() const { return m_extendedStyle; }
  void SetExtendedStyle(DWORD style);
  int InsertColumn(int column, const CString& heading, int format, int width);
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  const ListColumn& Column(int column) const { return m_columns[column]; }
  int InsertItem(int row, const CString& label);
  bool SetItemText(int row, int column, const CString& text);
  // The text of a cell; empty for a row or column that does not exist.
  const CString& ItemText(int row, int column) const;
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  int GetNextItem(int start, UINT flags) const;
  // Row -1 sets the states of every row.
  bool SetItemState(int row, UINT state, UINT mask);
  UINT GetItemState(int row, UINT mask) const;
  int GetSelectionMark() const { return m_selectionMark; }
  int SetSelectionMark(int row);
  bool DeleteAllItems();
  void EditLabel(int row);
  bool EnsureVisible(int row);
  int SubItemHitTest(LVHITTESTINFO& info);
  POINT ScreenToClient(POINT screen);

  // The user's actions, reported by the backend.
  // Selection made in the view; states are stored without a notification.
  void UserSetStates(int row, UINT states);
  void UserSetSelectionMark(int row) { m_selectionMark = row; }
  // A key pressed while the list has the focus: LVN_KEYDOWN.
  void UserKeyDown(WORD virtual_key);
  // A double click anywhere in the list: NM_DBLCLK.
  void UserDoubleClick();
  // An in-place edit of column 0 that was not cancelled: LVN_ENDLABELEDIT,
  // and the label takes the text when the handler accepts it.
  void UserEndLabelEdit(int row, const CString& text);

  void SetPeer(ListViewPeer* peer) { m_peer = peer; }

 private:
  struct Row {
    std::vector<CString> cells;  // cell 0 is the label
    UINT states = 0;
  };
  void ClearFocusExcept(int row);

  std::vector<ListColumn> m_columns;
  std::vector<Row> m_rows;
  DWORD m_extendedStyle = 0;
  int m_selectionMark = -1;
  ListViewPeer* m_peer = nullptr;
};

class ComboBox : public Control {
 public:
  using Control::Control;

  int AddString(const CString& text);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  const CString& Item(int index) const { return m_items[index]; }
  // -1 or an index outside the items clears the selection. Raises no
  // notification. Returns the new selection, or -1 (CB_ERR).
  int SetCurSel(int index);
  int GetCurSel() const { return m_selection; }

  // The user picked a row: CBN_SELCHANGE.
  void UserSelect(int index);

 private:
  std::vector<CString> m_items;
  int m_selection = -1;
};

// A progress bar: a position within a range, both set by code only.
class ProgressBar : public Control {
 public:
  using Control::Control;

  // An upper end below the lower one is taken as the lower one.
  void SetRange(int lower, int upper);
  // The position is kept within the range. Returns the position before.
  int SetPos(int position);
  int GetPos() const { return m_position; }
  int Lower() const { return m_lower; }
  int Upper() const { return m_upper; }

 private:
  int m_lower = 0;
  int m_upper = 100;
  int m_position = 0;
};

}  // namespace ui

// Handles used as members of dialog classes; bound with DDX_Control.
class CListCtrl {
 public:
  void Attach(ui::ListView* list) { m_list = list; }
  ui::ListView* Control() const { return m_list; }

  DWORD GetExtendedStyle() const { return m_list->GetExtendedStyle(); }
  DWORD SetExtendedStyle(DWORD style) {
    DWORD old = m_list->GetExtendedStyle();
    m_list->SetExtendedStyle(style);
    return old;
  }
  int InsertColumn(int column, const char* heading, int format, int width) {
    return m_list->InsertColumn(column, heading, format, width);
  }
  int InsertItem(int row, const char* label) { return m_list->InsertItem(row, label); }
  BOOL SetItemText(int row, int column, const char* text) { return m_list->SetItemText(row, column, text); }
  // Copies at most length - 1 bytes of the cell and a terminator into
  // buffer; returns the number of bytes copied.
  int GetItemText(int row, int column, char* buffer, int length) const;
  CString GetItemText(int row, int column) const { return m_list->ItemText(row, column); }
  int GetItemCount() const { return m_list->GetItemCount(); }
  int GetNextItem(int start, UINT flags) const { return m_list->GetNextItem(start, flags); }
  BOOL SetItemState(int row, UINT state, UINT mask) { return m_list->SetItemState(row, state, mask); }
  UINT GetItemState(int row, UINT mask) const { return m_list->GetItemState(row, mask); }
  int GetSelectionMark() const { return m_list->GetSelectionMark(); }
  int SetSelectionMark(int row) { return m_list->SetSelectionMark(row); }
  BOOL DeleteAllItems() { return m_list->DeleteAllItems(); }
  void EditLabel(int row) { m_list->EditLabel(row); }
  BOOL EnsureVisible(int row, BOOL /*partial_ok*/) { return m_list->EnsureVisible(row); }
  int SubItemHitTest(LVHITTESTINFO* info) { return m_list->SubItemHitTest(*info); }
  void ScreenToClient(POINT* point) { *point = m_list->ScreenToClient(*point); }

 private:
  ui::ListView* m_list = nullptr;
};

class CProgressCtrl {
 public:
  void Attach(ui::ProgressBar* bar) { m_bar = bar; }
  ui::ProgressBar* Control() const { return m_bar; }

  void SetRange32(int lower, int upper) { m_bar->SetRange(lower, upper); }
  int SetPos(int position) { return m_bar->SetPos(position); }
  int GetPos() const { return m_bar->GetPos(); }

 private:
  ui::ProgressBar* m_bar = nullptr;
};

class CComboBox {
 public:
  void Attach(ui::ComboBox* combo) { m_combo = combo; }
  ui::ComboBox* Control() const { return m_combo; }

  int AddString(const char* text) { return m_combo->AddString(text); }
  int SetCurSel(int index) { return m_combo->SetCurSel(index); }
  int GetCurSel() const { return m_combo->GetCurSel(); }
  int GetCount() const { return m_combo->GetCount(); }

 private:
  ui::ComboBox* m_combo = nullptr;
};
