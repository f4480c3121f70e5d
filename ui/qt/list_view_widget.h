// The rename list's widget: a Win32 report-view list view made of a
// QTableView over a model that reads the rows straight from ui::ListView.
//
// Rows are never copied into item objects, so thousands of rows cost no more
// than the visible ones. Changes made from code (rows, cell texts, states,
// columns) are coalesced: the control's notifications only mark what is
// stale, and the view is brought up to date once, when the event loop next
// runs or before the view is asked anything or takes the user's next input.
// So a select-all over 3000 rows is one selection change in the view.
//
// The user's actions go back to the control: selection and focus changes
// with UserSetStates (never echoed for changes mirrored from code), the
// selection mark with UserSetSelectionMark (the row of the last click or key
// move made without Shift), every key with UserKeyDown as its virtual-key
// code, double clicks anywhere in the view with UserDoubleClick, and a
// finished in-place edit of column 0 with UserEndLabelEdit.
#pragma once

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <memory>

#include "ui/controls.h"

namespace ui::qt {

class ControlBinding;

// The rows of a ui::ListView as a table model. Its row and column counts
// change only in Reset, as the model contract wants; cells are read from the
// control on demand.
class ListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  ListModel(ListView& list, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The end of an in-place edit that was not cancelled.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Takes the control's rows and columns as they are now.
  void Reset();
  void RowChanged(int row);

 private:
  ListView& m_list;
  int m_rowCount = 0;
  int m_columnCount = 0;
};

// The in-place editor's keys: Enter ends the edit and keeps the text, Esc
// cancels it; neither reaches the dialog.
class LabelEditDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
};

class ListTable : public QTableView {
  Q_OBJECT

 public:
  ListTable(ListView& list, QWidget* parent);

  ListView& ListControl() const { return m_list; }
  ListModel* Model() const { return m_model; }

  // A change made from code, as the control reports it.
  void ControlChanged(ControlChange change, int row);
  // Brings every pending change from code into the view now.
  void SyncNow();

  // What the control asks of its peer.
  void BeginLabelEdit(int row);
  void EnsureRowVisible(int row);
  POINT ScreenToClient(POINT screen) const;
  void SubItemHitTest(LVHITTESTINFO& info);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Scrolls only vertically, and not for focus changes mirrored from code:
  // a Win32 list view scrolls for the user's moves and EnsureVisible alone.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  // The Win32 list view's selection rules for a click or a key move to
  // `row`: alone, it selects just that row and sets the selection mark;
  // with Shift, the rows from the mark to it (added to the selection with
  // Ctrl as well); with Ctrl alone, a click toggles the row and a key moves
  // only the focus.
  void SelectFromUser(int row, Qt::KeyboardModifiers modifiers, bool by_click);
  // Handles the keys that move the focus; false for any other key.
  bool MoveByKey(QKeyEvent* event);
  void CancelPendingLabelEdit();

  void ScheduleSync();
  void ApplyColumns();
  void MirrorSelection();
  void WriteRowState(int row);
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous);

  ListView& m_list;
  ListModel* m_model;
  bool m_structurePending = false;
  bool m_selectionPending = false;
  bool m_syncScheduled = false;
  // Set while changes from code are mirrored, so that they are not written
  // back to the control as the user's.
  bool m_mirroring = false;
  // A click on the label of the row that was already the only selected and
  // focused one starts editing it once the double-click time has passed.
  int m_labelClickRow = -1;
  QTimer* m_labelEditTimer = nullptr;
};

// The binding of a list view control: its widget, observer and peer.
std::unique_ptr<ControlBinding> CreateListViewBinding(ListView& list, QWidget* parent);

}  // namespace ui::qt
