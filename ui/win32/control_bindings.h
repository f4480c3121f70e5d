// The bindings of a dialog's controls (ui/controls.h) to their native
// windows. A bridge header.
//
// A binding observes its control and mirrors every change the framework
// makes into the native window (texts, the check, list columns, rows and
// states, combo items and selection); the native dialog does not report
// what such a change raises, so nothing echoes back as the user's action.
// A list view's binding is also its peer: the in-place editor, scrolling,
// coordinates and hit tests come from the native list.
#pragma once

#include <memory>

#include "ui/controls.h"
#include "ui/win32/native_interface.h"

namespace ui::win32 {

class ControlBinding : public ControlObserver {
 public:
  // control is the index-th control of the dialog, shown by native.
  ControlBinding(Control& control, NativeDialog& native, int index);
  // Stops observing the control.
  ~ControlBinding() override;
  ControlBinding(const ControlBinding&) = delete;
  ControlBinding& operator=(const ControlBinding&) = delete;

  // Brings the whole state of the control into the native window.
  virtual void MirrorAll() = 0;

 protected:
  Control& m_control;
  NativeDialog& m_native;
  const int m_index;
};

// The binding of a control, already mirrored once.
std::unique_ptr<ControlBinding> CreateControlBinding(Control& control, NativeDialog& native, int index);

}  // namespace ui::win32
