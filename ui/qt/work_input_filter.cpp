#include "ui/qt/work_input_filter.h"

#include <QEvent>
#include <QWindow>

namespace ui::qt {
namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    // The close box of a window: the main window's would end it.
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool WorkInputFilter::IsInAcceptingWindow(QObject* receiver) const {
  if (!m_accepting) return false;
  // The window system's events reach the top-level QWindow first, then the
  // widget under it.
  if (auto* window = qobject_cast<QWindow*>(receiver)) return window == m_accepting->windowHandle();
  if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window() == m_accepting->window();
  return false;
}

bool WorkInputFilter::eventFilter(QObject* receiver, QEvent* event) {
  if (IsUserInput(event->type()) && !IsInAcceptingWindow(receiver)) return true;
  return QObject::eventFilter(receiver, event);
}

}  // namespace ui::qt
