#include "ui/qt/key_state.h"

#include <QGuiApplication>

namespace ui::qt {
namespace {
// The innermost key event being delivered; the user interface has one thread.
const CurrentKeyEvent* g_currentKeyEvent = nullptr;
}  // namespace

CurrentKeyEvent::CurrentKeyEvent(Qt::KeyboardModifiers modifiers)
    : m_outer(g_currentKeyEvent), m_modifiers(modifiers) {
  g_currentKeyEvent = this;
}

CurrentKeyEvent::~CurrentKeyEvent() { g_currentKeyEvent = m_outer; }

Qt::KeyboardModifiers CurrentKeyboardModifiers() {
  if (g_currentKeyEvent) return g_currentKeyEvent->m_modifiers;
  return QGuiApplication::keyboardModifiers();
}

}  // namespace ui::qt
