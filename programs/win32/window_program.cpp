// The window program's start over the Win32 backend, on the bridge's side
// of the seam: wWinMain (main.cpp) has prepared the common controls and COM.
#include "window/rename_app.h"
#include "window/desktop/start_options.h"
#include "programs/win32/window_program.h"
#include "ui/win32/native_interface.h"
#include "ui/win32/win32_backend.h"

namespace ui::win32 {

int RunWindowProgram(const std::vector<std::string>& arguments_utf8) {
  Win32Backend backend;
  SetBackend(&backend);
  // A window program has no console: --help, --version and a bad command
  // line are answered in a message box (the texts are ASCII, so CP932 too).
  const app::ParsedStart start = app::ParseStartArguments(arguments_utf8);
  int code = 0;
  switch (start.outcome) {
    case app::StartOutcome::kHelp:
      backend.ShowMessageBox(CString(app::StartUsageText()), "kestrune", MB_OK);
      break;
    case app::StartOutcome::kVersion:
      backend.ShowMessageBox(CString(app::StartVersionText()), "kestrune", MB_OK);
      break;
    case app::StartOutcome::kUsageError:
      backend.ShowMessageBox(CString("kestrune: " + start.error + "\n" + app::StartUsageText()), "kestrune", MB_OK);
      code = 2;
      break;
    case app::StartOutcome::kRun:
      app::SetStartOptions(start.options);
      // The main window runs modally inside InitInstance; when it returns
      // the program is over.
      theApp.InitInstance();
      break;
  }
  SetBackend(nullptr);
  return code;
}

}  // namespace ui::win32
