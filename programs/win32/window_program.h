// The window program's start over the Win32 backend, between its two
// halves: wWinMain (main.cpp, a native file) calls it, window_program.cpp (a
// bridge file) provides it. Standard C++ only, as ui/win32/native_interface.h.
#pragma once

#include <string>
#include <vector>

namespace ui::win32 {

// Sets the Win32 backend, takes the command line's arguments (UTF-8, those
// after the program's name; see window/desktop/start_options.h) and runs the
// application object's InitInstance.
int RunWindowProgram(const std::vector<std::string>& arguments_utf8);

}  // namespace ui::win32
