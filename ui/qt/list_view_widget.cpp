#include "ui/qt/list_view_widget.h"

#include <QApplication>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/qt/control_widgets.h"
#include "ui/qt/key_state.h"
#include "ui/qt/text_conversion.h"
#include "ui/qt/virtual_key.h"

namespace ui::qt {

// --- ListModel ----------------------------------------------------------------

ListModel::ListModel(ListView& list, QObject* parent) : QAbstractTableModel(parent), m_list(list) {}

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columnCount; }

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  // A row that code removed since the last Reset reads as empty.
  if (!index.isValid() || index.row() >= m_list.GetItemCount()) return QVariant();
  return ToDisplayText(m_list.ItemText(index.row(), index.column()));
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_list.ColumnCount()) return QVariant();
  if (role == Qt::DisplayRole) return ToDisplayText(m_list.Column(section).heading);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return QVariant();
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the label, column 0, is edited in place, and only in a list made
  // with LVS_EDITLABELS.
  if (index.column() == 0 && (m_list.Resource().style & LVS_EDITLABELS)) flags |= Qt::ItemIsEditable;
  return flags;
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != 0) return false;
  m_list.UserEndLabelEdit(index.row(), ToCp932(value.toString()));
  return true;
}

void ListModel::Reset() {
  beginResetModel();
  m_rowCount = m_list.GetItemCount();
  m_columnCount = m_list.ColumnCount();
  endResetModel();
}

void ListModel::RowChanged(int row) {
  if (row < 0 || row >= m_rowCount || m_columnCount == 0) return;
  emit dataChanged(index(row, 0), index(row, m_columnCount - 1), {Qt::DisplayRole, Qt::EditRole});
}

// --- LabelEditDelegate --------------------------------------------------------

bool LabelEditDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // Qt lets Enter travel on to the dialog after the editor; in a
        // Win32 list it only ends the edit.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
      case Qt::Key_Escape:
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
      default:
        break;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// --- ListTable ----------------------------------------------------------------

ListTable::ListTable(ListView& list, QWidget* parent)
    : QTableView(parent), m_list(list), m_model(new ListModel(list, this)) {
  setModel(m_model);
  setItemDelegate(new LabelEditDelegate(this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // The click that edits a label is handled here, with the Win32 rules
  // (mousePressEvent); Qt's own edit triggers would also keep a
  // multi-selection alive on a plain click.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_labelEditTimer = new QTimer(this);
  m_labelEditTimer->setSingleShot(true);
  connect(m_labelEditTimer, &QTimer::timeout, this, [this] {
    const int row = m_labelClickRow;
    m_labelClickRow = -1;
    if (row >= 0 && row < m_model->rowCount()) BeginLabelEdit(row);
  });
  // Tab leaves the list for the next control, as in a dialog.
  setTabKeyNavigation(false);
  setSortingEnabled(false);
  setWordWrap(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape((list.Resource().style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(false);
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionResizeMode(QHeaderView::Interactive);

  UseSystemColours(this);
  // LVS_SHOWSELALWAYS: the selection looks the same when the list has no
  // focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);

  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListTable::OnSelectionChanged);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &ListTable::OnCurrentChanged);

  m_structurePending = true;
  SyncNow();
}

void ListTable::ControlChanged(ControlChange change, int row) {
  switch (change) {
    case ControlChange::Rows:
    case ControlChange::RowInserted:
    case ControlChange::Columns:
      m_structurePending = true;
      ScheduleSync();
      break;
    case ControlChange::RowText:
      // A pending reset reads every cell afresh anyway.
      if (!m_structurePending) m_model->RowChanged(row);
      break;
    case ControlChange::States:
      m_selectionPending = true;
      ScheduleSync();
      break;
    case ControlChange::Text:
    case ControlChange::Items:
    case ControlChange::Progress:
      break;
  }
}

void ListTable::ScheduleSync() {
  if (m_syncScheduled) return;
  m_syncScheduled = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_syncScheduled = false;
        SyncNow();
      },
      Qt::QueuedConnection);
}

void ListTable::SyncNow() {
  if (m_structurePending) {
    m_structurePending = false;
    m_mirroring = true;
    m_model->Reset();
    ApplyColumns();
    // Rows deleted and inserted anew show from the first one.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    m_mirroring = false;
    // The reset dropped the view's selection; the control's states stand.
    m_selectionPending = true;
  }
  if (m_selectionPending) {
    m_selectionPending = false;
    MirrorSelection();
  }
}

void ListTable::ApplyColumns() {
  for (int column = 0; column < m_list.ColumnCount(); ++column) {
    horizontalHeader()->resizeSection(column, m_list.Column(column).width);
  }
  setShowGrid((m_list.GetExtendedStyle() & LVS_EX_GRIDLINES) != 0);
}

void ListTable::MirrorSelection() {
  const int rows = m_model->rowCount();
  const int last_column = m_model->columnCount() - 1;
  QItemSelection selection;
  if (last_column >= 0) {
    // Runs of selected rows become one range each.
    int run_start = -1;
    for (int row = 0; row <= rows; ++row) {
      const bool selected = row < rows && m_list.GetItemState(row, LVIS_SELECTED) != 0;
      if (selected && run_start < 0) run_start = row;
      if (!selected && run_start >= 0) {
        selection.select(m_model->index(run_start, 0), m_model->index(row - 1, last_column));
        run_start = -1;
      }
    }
  }
  const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
  m_mirroring = true;
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  selectionModel()->setCurrentIndex(focused >= 0 && focused < rows ? m_model->index(focused, 0) : QModelIndex(),
                                    QItemSelectionModel::NoUpdate);
  m_mirroring = false;
}

void ListTable::WriteRowState(int row) {
  if (row < 0 || row >= m_list.GetItemCount()) return;
  UINT states = 0;
  if (selectionModel()->isSelected(m_model->index(row, 0))) states |= LVIS_SELECTED;
  if (currentIndex().isValid() && currentIndex().row() == row) states |= LVIS_FOCUSED;
  m_list.UserSetStates(row, states);
}

void ListTable::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (m_mirroring) return;
  for (const QItemSelection* ranges : {&selected, &deselected}) {
    for (const QItemSelectionRange& range : *ranges) {
      for (int row = range.top(); row <= range.bottom(); ++row) WriteRowState(row);
    }
  }
}

void ListTable::OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (m_mirroring) return;
  if (previous.isValid()) WriteRowState(previous.row());
  if (current.isValid()) WriteRowState(current.row());
}

void ListTable::BeginLabelEdit(int row) {
  SyncNow();
  CancelPendingLabelEdit();
  const QModelIndex label = m_model->index(row, 0);
  if (!label.isValid()) return;
  // The label being edited comes into view, horizontally too.
  QTableView::scrollTo(label);
  edit(label);
}

void ListTable::CancelPendingLabelEdit() {
  m_labelClickRow = -1;
  m_labelEditTimer->stop();
}

void ListTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (m_mirroring || !index.isValid()) return;
  const int horizontal = horizontalScrollBar()->value();
  QTableView::scrollTo(index, hint);
  horizontalScrollBar()->setValue(horizontal);
}

void ListTable::SelectFromUser(int row, Qt::KeyboardModifiers modifiers, bool by_click) {
  const int last_column = m_model->columnCount() - 1;
  if (row < 0 || row >= m_model->rowCount() || last_column < 0) return;
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool control = modifiers & Qt::ControlModifier;
  const auto rows = [&](int from, int to) {
    return QItemSelection(m_model->index(std::min(from, to), 0), m_model->index(std::max(from, to), last_column));
  };
  QItemSelectionModel* selection = selectionModel();
  if (shift) {
    const int mark = m_list.GetSelectionMark();
    const int anchor = mark >= 0 && mark < m_model->rowCount() ? mark : row;
    selection->select(rows(anchor, row), (control ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect));
  } else if (control) {
    if (by_click) selection->select(rows(row, row), QItemSelectionModel::Toggle);
  } else {
    selection->select(rows(row, row), QItemSelectionModel::ClearAndSelect);
  }
  selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
  // The mark stays where a Shift selection started, and a Ctrl key move
  // carries only the focus.
  if (!shift && (by_click || !control)) m_list.UserSetSelectionMark(row);
  scrollTo(m_model->index(row, 0));
}

bool ListTable::MoveByKey(QKeyEvent* event) {
  const int rows = m_model->rowCount();
  if (rows == 0) return false;
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
  int target;
  switch (event->key()) {
    case Qt::Key_Up: target = current < 0 ? 0 : current - 1; break;
    case Qt::Key_Down: target = current + 1; break;
    case Qt::Key_PageUp: target = current - page; break;
    case Qt::Key_PageDown: target = current < 0 ? page : current + page; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = rows - 1; break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Left and Right scroll the columns; they do not move between rows.
      QScrollBar* bar = horizontalScrollBar();
      bar->setValue(bar->value() + (event->key() == Qt::Key_Left ? -bar->singleStep() : bar->singleStep()));
      return true;
    }
    case Qt::Key_Space:
      // Ctrl+Space toggles the focused row.
      if (!(event->modifiers() & Qt::ControlModifier) || current < 0) return false;
      selectionModel()->select(QItemSelection(m_model->index(current, 0), m_model->index(current, m_model->columnCount() - 1)),
                               QItemSelectionModel::Toggle);
      return true;
    default:
      return false;
  }
  SelectFromUser(std::clamp(target, 0, rows - 1), event->modifiers(), false);
  return true;
}

void ListTable::EnsureRowVisible(int row) {
  SyncNow();
  // Scrolling to the column at the left edge keeps the horizontal position.
  const int column = std::max(columnAt(0), 0);
  const QModelIndex cell = m_model->index(row, column);
  if (cell.isValid()) scrollTo(cell, QAbstractItemView::EnsureVisible);
}

// Client coordinates are those of the whole list, header included, as a
// Win32 list view's are.
POINT ListTable::ScreenToClient(POINT screen) const {
  const QPoint client = mapFromGlobal(QPoint(static_cast<int>(screen.x), static_cast<int>(screen.y)));
  return POINT{client.x(), client.y()};
}

void ListTable::SubItemHitTest(LVHITTESTINFO& info) {
  SyncNow();
  const QPoint point = viewport()->mapFrom(this, QPoint(static_cast<int>(info.pt.x), static_cast<int>(info.pt.y)));
  if (!viewport()->rect().contains(point)) return;
  const QModelIndex cell = indexAt(point);
  if (!cell.isValid()) return;
  info.iItem = cell.row();
  info.iSubItem = cell.column();
  info.flags = LVHT_ONITEMLABEL;
}

void ListTable::keyPressEvent(QKeyEvent* event) {
  SyncNow();
  const int key = event->key();
  // A dialog takes Tab, Enter and Esc before its list sees them.
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
      key == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  if (const WORD virtual_key = VirtualKeyOf(key)) {
    const CurrentKeyEvent current(event->modifiers());
    m_list.UserKeyDown(virtual_key);
  }
  SyncNow();
  // The key-down handler owns select-all (Ctrl+A) and editing (F2); Qt's
  // own handling of them would act a second time.
  if (event->matches(QKeySequence::SelectAll) || key == Qt::Key_F2) {
    event->accept();
    return;
  }
  CancelPendingLabelEdit();
  if (MoveByKey(event)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ListTable::mousePressEvent(QMouseEvent* event) {
  SyncNow();
  if (event->button() != Qt::LeftButton) {
    QTableView::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  CancelPendingLabelEdit();
  const QModelIndex cell = indexAt(event->position().toPoint());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (!cell.isValid()) {
    // A click below the rows clears the selection, unless Ctrl or Shift
    // is held.
    if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) selectionModel()->clearSelection();
    event->accept();
    return;
  }
  const int row = cell.row();
  const bool only_selected_and_focused = currentIndex().isValid() && currentIndex().row() == row &&
                                         selectionModel()->selectedRows().size() == 1 &&
                                         selectionModel()->isRowSelected(row, QModelIndex());
  SelectFromUser(row, modifiers, true);
  // A second click on the label of the row that was already the selected
  // one edits it, once it is clear that no double click follows.
  if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) && only_selected_and_focused &&
      cell.column() == 0) {
    m_labelClickRow = row;
  }
  event->accept();
}

void ListTable::mouseMoveEvent(QMouseEvent* event) {
  // No drag selection: a Win32 report view in this style selects by clicks.
  if (event->buttons() & Qt::LeftButton) {
    event->accept();
    return;
  }
  QTableView::mouseMoveEvent(event);
}

void ListTable::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTableView::mouseReleaseEvent(event);
    return;
  }
  if (m_labelClickRow >= 0) {
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (cell.isValid() && cell.row() == m_labelClickRow && cell.column() == 0) {
      m_labelEditTimer->start(QApplication::doubleClickInterval());
    } else {
      m_labelClickRow = -1;
    }
  }
  event->accept();
}

// Taken from the viewport's own events, so that a double click below the
// last row reaches the handler too.
void ListTable::mouseDoubleClickEvent(QMouseEvent* event) {
  SyncNow();
  if (event->button() != Qt::LeftButton) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  CancelPendingLabelEdit();
  // The first click of the pair has made the selection; the second one
  // changes nothing but is the double click.
  event->accept();
  m_list.UserDoubleClick();
}

// --- Binding ------------------------------------------------------------------

namespace {

class ListViewBinding : public ControlBinding, public ListViewPeer {
 public:
  ListViewBinding(ListView& list, ListTable* table) : ControlBinding(list, table), m_list(list), m_table(table) {
    list.SetPeer(this);
  }
  ~ListViewBinding() override { m_list.SetPeer(nullptr); }

  void ControlChanged(ControlChange change, int row) override {
    if (m_table) m_table->ControlChanged(change, row);
  }
  void BeginLabelEdit(int row) override {
    if (m_table) m_table->BeginLabelEdit(row);
  }
  void EnsureVisible(int row) override {
    if (m_table) m_table->EnsureRowVisible(row);
  }
  POINT ScreenToClient(POINT screen) override { return m_table ? m_table->ScreenToClient(screen) : screen; }
  void SubItemHitTest(LVHITTESTINFO& info) override {
    if (m_table) m_table->SubItemHitTest(info);
  }

 private:
  ListView& m_list;
  QPointer<ListTable> m_table;
};

}  // namespace

std::unique_ptr<ControlBinding> CreateListViewBinding(ListView& list, QWidget* parent) {
  return std::make_unique<ListViewBinding>(list, new ListTable(list, parent));
}

}  // namespace ui::qt
