// The event filter of the application while a command works on the thread
// that draws the windows (QtBackend::ProcessPendingEvents): the user's input
// for any window but the one that may take it is dropped, not delivered
// later. Painting, moves, timers and posted work pass.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ui::qt {

class WorkInputFilter : public QObject {
 public:
  // accepting: the window whose input passes (null: none).
  explicit WorkInputFilter(QWidget* accepting) : m_accepting(accepting) {}

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  bool IsInAcceptingWindow(QObject* receiver) const;

  QPointer<QWidget> m_accepting;
};

}  // namespace ui::qt
