// The keyboard modifiers of the key event being handled.
//
// A handler asks whether Ctrl was held when the current keyboard message was
// made. While a key event is delivered to the dialog logic, the event's own
// modifiers answer; at other times the application's modifier state does.
#pragma once

#include <Qt>

namespace ui::qt {

// Marks the key event whose modifiers answer for as long as it lives.
class CurrentKeyEvent {
 public:
  explicit CurrentKeyEvent(Qt::KeyboardModifiers modifiers);
  ~CurrentKeyEvent();
  CurrentKeyEvent(const CurrentKeyEvent&) = delete;
  CurrentKeyEvent& operator=(const CurrentKeyEvent&) = delete;

 private:
  const CurrentKeyEvent* m_outer;
  Qt::KeyboardModifiers m_modifiers;

  friend Qt::KeyboardModifiers CurrentKeyboardModifiers();
};

Qt::KeyboardModifiers CurrentKeyboardModifiers();

}  // namespace ui::qt
