// kestrune.exe, the window program on Windows: the main window over the
// Win32 backend. A native file (see native_interface.h).
// <windows.h> first: the other Windows headers need its declarations.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "programs/win32/window_program.h"
#include "ui/win32/native_text.h"

namespace {

// The arguments after the program's name, as UTF-8, split as the C runtime
// splits them.
std::vector<std::string> ArgumentsUtf8() {
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int index = 1; index < count; ++index) arguments.push_back(ui::win32::Utf8FromWide(words[index]));
    LocalFree(words);
  }
  return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  // The shell's folder browser needs COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int code = 0;
  try {
    code = ui::win32::RunWindowProgram(ArgumentsUtf8());
  } catch (const std::exception& failure) {
    MessageBoxW(nullptr, ui::win32::WideFromUtf8(failure.what()).c_str(), L"kestrune", MB_OK | MB_ICONERROR);
    code = 1;
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
