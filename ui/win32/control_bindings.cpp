/*
 * Copies the state of a dialog's model controls into their native counterparts, addressed by index
 * in a NativeDialog. CreateControlBinding picks a binding by the control's kind, and construction
 * registers it as the control's observer. A first MirrorAll sends the whole state; later
 * ControlChanged calls resend what a change touches. The list view's binding is also the list's
 * peer, so requests such as label editing and hit tests pass through it to the native list. Combo
 * box rows and list columns are kept as last sent, so that unchanged ones are left out.
 */
#include "ui/win32/control_bindings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ui::win32 {
namespace {

// Edits, push buttons and labels: the window text.
class TextBinding : public ControlBinding {
 public:
  using ControlBinding::ControlBinding;
  void MirrorAll() override { m_native.SetText(m_index, m_control.GetText().str()); }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Text) MirrorAll();
  }
};

// The check box is a plain BS_CHECKBOX natively: its check is the model's.
class CheckBoxBinding : public ControlBinding {
 public:
  using ControlBinding::ControlBinding;
  // The check goes out with the caption, so a Text change refreshes both.
  void MirrorAll() override {
    m_native.SetText(m_index, m_control.GetText().str());
    m_native.SetCheck(m_index, m_control.GetCheck());
  }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Text) MirrorAll();
  }
};

class ProgressBarBinding : public ControlBinding {
 public:
  ProgressBarBinding(ProgressBar& bar, NativeDialog& native, int index) : ControlBinding(bar, native, index), m_bar(bar) {}
  void MirrorAll() override { m_native.SetProgress(m_index, m_bar.Lower(), m_bar.Upper(), m_bar.GetPos()); }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Progress) MirrorAll();
  }

 private:
  ProgressBar& m_bar;
};

class ComboBoxBinding : public ControlBinding {
 public:
  ComboBoxBinding(ComboBox& combo, NativeDialog& native, int index)
      : ControlBinding(combo, native, index), m_combo(combo) {}
  // Rows go before the selection, because the selection is an index into them. With the same three
  // rows and the selection moved from 0 to 2, only SetComboSelection is called.
  void MirrorAll() override {
    std::vector<std::string> items;
    for (int item = 0; item < m_combo.GetCount(); ++item) items.push_back(m_combo.Item(item).str());
    // The rows are sent again only when they changed; a new selection
    // alone is one CB_SETCURSEL.
    if (items != m_shownItems) {
      m_native.SetComboItems(m_index, items);
      m_shownItems = std::move(items);
    }
    m_native.SetComboSelection(m_index, m_combo.GetCurSel());
  }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Items) MirrorAll();
  }

 private:
  ComboBox& m_combo;
  std::vector<std::string> m_shownItems;
};

class ListViewBinding : public ControlBinding, public ListViewPeer {
 public:
  ListViewBinding(ListView& list, NativeDialog& native, int index) : ControlBinding(list, native, index), m_list(list) {
    list.SetPeer(this);
  }
  // Runs before the base destructor clears the observer; the list must still exist for both.
  ~ListViewBinding() override { m_list.SetPeer(nullptr); }

  // Columns go first, so that the native list has them when the rows' cell texts arrive.
  void MirrorAll() override {
    MirrorColumns();
    MirrorRows();
  }

  void ControlChanged(ControlChange change, int row) override {
    switch (change) {
      case ControlChange::Columns:
        MirrorColumns();
        break;
      case ControlChange::Rows:
        MirrorRows();
        break;
      case ControlChange::RowInserted:
        // The model must hold the new row by now: its texts and states are read back from m_list
        // at this index.
        m_native.InsertListRow(m_index, row, Cells(row));
        MirrorStates(row);
        break;
      case ControlChange::RowText:
        m_native.SetListRow(m_index, row, Cells(row));
        break;
      case ControlChange::States:
        // A negative row stands for the whole list; the loop then relies on MirrorStates to skip
        // rows already in step.
        if (row >= 0) {
          MirrorStates(row);
        } else {
          for (int each = 0; each < m_list.GetItemCount(); ++each) MirrorStates(each);
        }
        break;
      case ControlChange::Text:
      case ControlChange::Items:
      case ControlChange::Progress:
        break;
    }
  }

  void BeginLabelEdit(int row) override { m_native.EditListLabel(m_index, row); }
  void EnsureVisible(int row) override { m_native.EnsureListRowVisible(m_index, row); }
  POINT ScreenToClient(POINT screen) override {
    const NativePoint client = m_native.ListScreenToClient(m_index, NativePoint{screen.x, screen.y});
    return POINT{client.x, client.y};
  }
  void SubItemHitTest(LVHITTESTINFO& info) override {
    const NativeHitTest hit = m_native.ListSubItemHitTest(m_index, NativePoint{info.pt.x, info.pt.y});
    info.iItem = hit.row;
    info.iSubItem = hit.column;
    info.flags = hit.flags;
  }

 private:
  std::vector<std::string> Cells(int row) const {
    std::vector<std::string> cells;
    // A list without columns still yields one text per row, that of column 0: 0 columns give 1
    // cell, 3 give 3.
    const int columns = std::max(1, m_list.ColumnCount());
    for (int column = 0; column < columns; ++column) cells.push_back(m_list.ItemText(row, column).str());
    return cells;
  }

  void MirrorColumns() {
    const DWORD style = m_list.GetExtendedStyle();
    // m_shownStyle starts at 0, so a style of 0 is not sent until another one has been.
    if (style != m_shownStyle) {
      m_native.SetListExtendedStyle(m_index, style);
      m_shownStyle = style;
    }
    std::vector<NativeListColumn> columns;
    for (int column = 0; column < m_list.ColumnCount(); ++column) {
      const ListColumn& each = m_list.Column(column);
      columns.push_back(NativeListColumn{each.heading.str(), each.format, each.width});
    }
    if (!SameColumns(columns)) {
      m_native.SetListColumns(m_index, columns);
      m_shownColumns = std::move(columns);
    }
  }

  bool SameColumns(const std::vector<NativeListColumn>& columns) const {
    // The four-iterator form also compares lengths, so 2 columns against 3 shown are unequal and
    // neither range is read past its end.
    return std::equal(columns.begin(), columns.end(), m_shownColumns.begin(), m_shownColumns.end(),
                      [](const NativeListColumn& a, const NativeListColumn& b) {
                        return a.heading_cp932 == b.heading_cp932 && a.format == b.format &&
                               a.width_pixels == b.width_pixels;
                      });
  }

  // Rebuilds the native list from nothing. Ascending order makes each insertion an append, and the
  // states must be sent again because the deleted rows took theirs with them.
  void MirrorRows() {
    m_native.DeleteAllListRows(m_index);
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
      m_native.InsertListRow(m_index, row, Cells(row));
      MirrorStates(row);
    }
  }

  // Selected and focused, as the model holds them; only a row whose native
  // states differ is sent.
  void MirrorStates(int row) {
    // The comparison asks m_native at each call; unlike the style and the columns, no copy is kept
    // here.
    const std::uint32_t states = m_list.GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED);
    if (m_native.ListRowStates(m_index, row) != states) m_native.SetListRowStates(m_index, row, states);
  }

  ListView& m_list;
  DWORD m_shownStyle = 0;
  std::vector<NativeListColumn> m_shownColumns;
};

}  // namespace

ControlBinding::ControlBinding(Control& control, NativeDialog& native, int index)
    : m_control(control), m_native(native), m_index(index) {
  // The derived part is not built yet, so MirrorAll cannot be called from this constructor;
  // CreateControlBinding does it once the object is complete.
  control.SetObserver(this);
}

ControlBinding::~ControlBinding() { m_control.SetObserver(nullptr); }

// The downcasts rely on Kind() telling the real type. A kind that matches no case gives null.
std::unique_ptr<ControlBinding> CreateControlBinding(Control& control, NativeDialog& native, int index) {
  std::unique_ptr<ControlBinding> binding;
  switch (control.Kind()) {
    case ControlKind::PushButton:
    case ControlKind::Edit:
    case ControlKind::Static:
      binding = std::make_unique<TextBinding>(control, native, index);
      break;
    case ControlKind::CheckBox:
      binding = std::make_unique<CheckBoxBinding>(control, native, index);
      break;
    case ControlKind::ComboBox:
      binding = std::make_unique<ComboBoxBinding>(static_cast<ComboBox&>(control), native, index);
      break;
    case ControlKind::ListView:
      binding = std::make_unique<ListViewBinding>(static_cast<ListView&>(control), native, index);
      break;
    case ControlKind::ProgressBar:
      binding = std::make_unique<ProgressBarBinding>(static_cast<ProgressBar&>(control), native, index);
      break;
  }
  if (binding) binding->MirrorAll();
  return binding;
}

}  // namespace ui::win32
