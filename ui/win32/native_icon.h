// Icon 128, the application's icon, drawn with GDI: the picture of
// res/application_icon_picture.h (a page with lines of text and a pen lying
// across it), made into an icon with CreateIconIndirect. Native files only.
// Explorer shows the same picture from the icon resource that the build
// writes into kestrune.exe (packaging/icon_writer.cpp).
#pragma once

#include <windows.h>

namespace ui::win32 {

// A size × size icon (32 for the big one, 16 for the small one); the caller
// destroys it with DestroyIcon. Null when GDI fails.
HICON CreateApplicationIcon(int size);

}  // namespace ui::win32
