// The desktop's services on Win32: message boxes, the shell's folder
// browser and opener, the Ctrl key, the cursor and the end of the process.
// <windows.h> first: the other Windows headers need its declarations.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "ui/win32/native_interface.h"
#include "ui/win32/native_text.h"

namespace ui::win32 {

int NativeMessageBox(WindowHandle owner, const std::string& text_cp932, const std::string& caption_cp932,
                     std::uint32_t type) {
  // MB_OK gives IDOK, MB_YESNO IDYES or IDNO: the framework's values are
  // Windows' own.
  return MessageBoxW(static_cast<HWND>(owner), WideFromCp932(text_cp932).c_str(), WideFromCp932(caption_cp932).c_str(),
                     type);
}

namespace {

// Selects the start folder (the wide path passed as lParam) once the
// browser's window exists.
int CALLBACK SelectStartFolder(HWND window, UINT message, LPARAM, LPARAM start_folder) {
  if (message == BFFM_INITIALIZED && start_folder) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start_folder);
  return 0;
}

}  // namespace

std::optional<std::string> NativeBrowseForFolder(WindowHandle owner, const std::string& title_cp932,
                                                 const std::string& initial_folder_utf8) {
  const std::wstring title = WideFromCp932(title_cp932);
  const std::wstring start_folder = WideFromUtf8(initial_folder_utf8);
  wchar_t display_name[MAX_PATH] = L"";
  BROWSEINFOW browse{};
  browse.hwndOwner = static_cast<HWND>(owner);
  browse.pidlRoot = nullptr;  // the desktop
  browse.pszDisplayName = display_name;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = SelectStartFolder;
  browse.lParam = start_folder.empty() ? 0 : reinterpret_cast<LPARAM>(start_folder.c_str());
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&browse);
  if (!item) return std::nullopt;
  wchar_t path[MAX_PATH] = L"";
  const bool has_path = SHGetPathFromIDListW(item, path);
  // The item identifier belongs to the shell's allocator.
  CoTaskMemFree(item);
  if (!has_path) return std::nullopt;
  return Utf8FromWide(path);
}

void NativeOpen(WindowHandle owner, const std::string& path_utf8) {
  ShellExecuteW(static_cast<HWND>(owner), L"open", WideFromUtf8(path_utf8).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool NativeControlKeyDown() { return GetKeyState(VK_CONTROL) < 0; }

NativePoint NativeCursorPosition() {
  POINT position{};
  GetCursorPos(&position);
  return NativePoint{position.x, position.y};
}

void NativeExitProcess(int code) {
  // ExitProcess closes the files' handles; the C streams' buffers are
  // written first.
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace ui::win32
