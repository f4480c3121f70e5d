// The user's keys and clicks, delivered to widgets as the window system
// delivers them (through QApplication, so unaccepted keys travel on to the
// parent widgets).
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

namespace test {

void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types the text one character at a time.
void TypeText(QWidget* target, const QString& text);
void Click(QWidget* target, QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClick(QWidget* target, QPoint position);
// Runs the event loop for the given time.
void ProcessEventsFor(int milliseconds);

}  // namespace test
