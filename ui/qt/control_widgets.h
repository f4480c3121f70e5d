// The widgets of a dialog's controls and their bindings to the framework's
// controls (ui/controls.h).
//
// A binding observes its control and mirrors every change into the widget;
// the user's actions on the widget go back through the control's User*
// functions, which raise the notifications a Win32 control raises. Changes
// made from code raise no notification here, since the widgets are updated
// with their signals blocked.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "ui/controls.h"

namespace ui::qt {

class ControlBinding : public QObject, public ControlObserver {
 public:
  ControlBinding(Control& control, QWidget* widget);
  // Stops observing the control; the widget belongs to the dialog window.
  ~ControlBinding() override;

  Control& Model() const { return m_control; }
  QWidget* Widget() const { return m_widget; }

 protected:
  Control& m_control;
  QPointer<QWidget> m_widget;
};

// Creates the widget of a control as a child of parent (the dialog's
// surface), in its initial state, and the binding that keeps it current.
std::unique_ptr<ControlBinding> CreateControlBinding(Control& control, QWidget* parent);

// Gives a widget the system's colours, so that it keeps them inside a dialog
// whose surface has the program's own.
void UseSystemColours(QWidget* widget);

}  // namespace ui::qt
