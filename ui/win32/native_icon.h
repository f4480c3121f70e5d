// Icon 128, the application's icon, drawn with GDI: the picture of
// ui/qt/application_icon.cpp (a page with lines of text and a pen lying
// across it) in the 16-colour palette, made into an icon with
// CreateIconIndirect. Native files only.
#pragma once

#include <windows.h>

namespace ui::win32 {

// A size × size icon (32 for the big one, 16 for the small one); the caller
// destroys it with DestroyIcon. Null when GDI fails.
HICON CreateApplicationIcon(int size);

}  // namespace ui::win32
