#include "window/desktop/desktop.h"

#include <string>

#include "files/file_system.h"
#include "settings/profile_reader.h"
#include "encoding/cp932.h"
#include "ui/backend.h"
#include "window/desktop/start_options.h"

int ShowMessage(const CString& text, const CString& caption, UINT buttons) {
  return ui::CurrentBackend().ShowMessageBox(text, caption, buttons);
}

void OpenWithAssociatedApplication(OpenOwner owner, const CString& path) {
  // Relative paths (a relative target folder, the program folder ".") are
  // resolved against the current directory here, as the shell does: the
  // desktop's opener takes only absolute file locations.
  std::string native = files::NativePath(path.view());
  if (!native.empty()) native = files::AbsoluteNativePath(native);
  ui::CurrentBackend().OpenWithDesktop(native, owner == OpenOwner::MainWindow);
}

std::optional<CString> PickFolder(const CString& title, const CString& start_folder) {
  // A relative folder text is taken from the current directory, as
  // everything else the window does with it.
  std::string start = start_folder.view().empty() ? std::string() : files::NativePathForNewName(start_folder.view());
  start = files::IsExistingFolder(start) ? files::AbsoluteNativePath(start) : std::string();
  // Without a target folder the picker would open at the current directory,
  // which for a start from the menu is the configuration folder: the user's
  // home is where documents are looked for. Nor does it open inside the
  // configuration folder when the target folder text leads there.
  if (start.empty() || app::IsInDesktopProgramFolder(start)) {
    start = app::HomeFolder();
    if (!files::IsExistingFolder(start)) start.clear();
  }
  std::optional<std::string> folder = ui::CurrentBackend().BrowseForFolder(title, start);
  if (!folder) return std::nullopt;
  return CString(files::Cp932FolderPath(*folder));
}

std::vector<CString> ListFiles(const CString& pattern) {
  std::vector<CString> names;
  for (std::string& name : files::ListCp932Names(pattern.view())) names.emplace_back(std::move(name));
  return names;
}

CString ReadProfileString(const CString& path, const char* section, const char* key,
                          const char* default_value, int capacity) {
  return CString(files::ReadProfileValue(path.view(), section, key, default_value, capacity));
}

CString CurrentDirectory() {
  const std::string buffer = files::CurrentNativeDirectory();
  if (buffer.empty()) return CString(".");
  const encoding::Conversion cp932 = encoding::Utf8ToCp932(buffer);
  // A directory too long for the 260-byte buffers, or one whose name has no
  // CP932 form that leads back to it, is named relatively: "." is the same folder, and every path
  // built on it stays short and exact.
  if (!cp932.exact || encoding::Cp932ToUtf8(cp932.text).text != buffer || cp932.text.size() > 259) {
    return CString(".");
  }
  return CString(cp932.text);
}

bool IsControlDown() { return ui::CurrentBackend().IsControlDown(); }

POINT CursorPosition() { return ui::CurrentBackend().CursorPosition(); }
