// The window program's start over the Win32 backend, on the bridge's side
// of the seam: wWinMain (main.cpp) has prepared the common controls and COM.
#include "app/rename_app.h"
#include "ui/win32/native_interface.h"
#include "ui/win32/win32_backend.h"

namespace ui::win32 {

int RunWindowProgram() {
  Win32Backend backend;
  SetBackend(&backend);
  // The main window runs modally inside InitInstance; when it returns the
  // program is over.
  theApp.InitInstance();
  SetBackend(nullptr);
  return 0;
}

}  // namespace ui::win32
