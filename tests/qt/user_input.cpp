/*
 * Builds key and mouse events on the stack and hands them to QApplication::sendEvent, which
 * returns once the target has handled them, so a test can check the result on its next line. Two
 * helpers create the events, and the public functions put them in press and release order.
 * ProcessEventsFor instead runs the event loop, for timers and posted events.
 */
#include "user_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

namespace test {
namespace {

void SendKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent event(type, key, modifiers, text);
  QApplication::sendEvent(target, &event);
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, position, target->mapToGlobal(position), Qt::LeftButton, buttons, modifiers);
  QApplication::sendEvent(target, &event);
}

}  // namespace

void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
  SendKey(target, QEvent::KeyPress, key, modifiers, QString());
  SendKey(target, QEvent::KeyRelease, key, modifiers, QString());
}

void TypeText(QWidget* target, const QString& text) {
  for (const QChar character : text) {
    // For ASCII letters and digits the Qt key code equals the upper-case character: 'a' gives
    // 0x41, Qt::Key_A. Anything else, such as kanji or '.', is carried by the text alone.
    const int key = character.isLetterOrNumber() && character.unicode() < 0x80 ? character.toUpper().unicode()
                                                                              : int(Qt::Key_unknown);
    SendKey(target, QEvent::KeyPress, key, Qt::NoModifier, QString(character));
    SendKey(target, QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
  }
}

void Click(QWidget* target, QPoint position, Qt::KeyboardModifiers modifiers) {
  SendMouse(target, QEvent::MouseButtonPress, position, Qt::LeftButton, modifiers);
  // The buttons argument is what is still held after the event, hence none on release.
  SendMouse(target, QEvent::MouseButtonRelease, position, Qt::NoButton, modifiers);
}

void DoubleClick(QWidget* target, QPoint position) {
  Click(target, position);
  SendMouse(target, QEvent::MouseButtonDblClick, position, Qt::LeftButton, Qt::NoModifier);
  SendMouse(target, QEvent::MouseButtonRelease, position, Qt::NoButton, Qt::NoModifier);
}

void ProcessEventsFor(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  // The body runs before the time is checked, so even 0 ms handles events once.
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (timer.elapsed() < milliseconds);
}

}  // namespace test
