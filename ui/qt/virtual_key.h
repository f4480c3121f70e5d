// Qt key codes as the Win32 virtual-key codes that the list view's key-down
// notification carries (LVN_KEYDOWN).
#pragma once

#include "ui/win_types.h"

namespace ui::qt {

// The virtual-key code of a Qt::Key, or 0 for a key that has none here
// (punctuation, whose codes depend on the keyboard layout, and keys a Win32
// keyboard does not have).
WORD VirtualKeyOf(int qt_key);

}  // namespace ui::qt
