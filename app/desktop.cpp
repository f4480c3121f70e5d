/*
 * Connects the application to the desktop and the file system: dialogs, opening documents, the
 * control key and the cursor go to the current ui backend, file work to the app helpers. Paths
 * arrive as CP932 text and are converted to native UTF-8 before use; names and folders are
 * converted back on return.
 */
#include "app/desktop.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/file_system.h"
#include "app/profile_reader.h"
#include "encoding/cp932.h"
#include "ui/backend.h"

int ShowMessage(const CString& text, const CString& caption, UINT buttons) {
  return ui::CurrentBackend().ShowMessageBox(text, caption, buttons);
}

void OpenWithAssociatedApplication(OpenOwner owner, const CString& path) {
  ui::CurrentBackend().OpenWithDesktop(app::NativePath(path.view()), owner == OpenOwner::MainWindow);
}

std::optional<CString> PickFolder(const CString& title) {
  std::optional<std::string> folder = ui::CurrentBackend().BrowseForFolder(title);
  if (!folder) return std::nullopt;
  return CString(encoding::Utf8ToCp932(*folder).text);
}

// Gives bare names without their folder, sorted ignoring ASCII case; subfolders that match are
// included, and a folder that cannot be opened yields an empty list, just like no match.
std::vector<CString> ListFiles(const CString& pattern) {
  std::vector<CString> names;
  for (const std::string& entry : app::ListMatchingEntries(app::NativePath(pattern.view()))) {
    names.push_back(app::Cp932Name(entry));
  }
  return names;
}

CString ReadProfileString(const CString& path, const char* section, const char* key,
                          const char* default_value, int capacity) {
  // The default survives an unopenable file, a failed read or an absent key, but a key found with
  // an empty value replaces it.
  std::string value = default_value;
  if (std::FILE* file = app::OpenFile(path, "rt")) {
    std::string content;
    if (app::ReadAll(file, content)) {
      if (std::optional<std::string> found = app::FindProfileValue(content, section, key)) value = *found;
    }
    std::fclose(file);
  }
  if (capacity <= 0) return CString();
  // The capacity counts a terminating zero, so 4 cuts "abcdef" to "abc"; the check above keeps
  // capacity - 1 from going negative and turning into a huge size.
  if (value.size() > static_cast<size_t>(capacity - 1)) value.resize(capacity - 1);
  return CString(std::move(value));
}

CString CurrentDirectory() {
  std::string buffer(4096, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return CString(".");
  // Drops the unused zero bytes, which would otherwise count towards the length test below.
  buffer.resize(buffer.find('\0'));
  std::string cp932 = encoding::Utf8ToCp932(buffer).text;
  // A directory too long for the 260-byte buffers is named relatively: "."
  // is the same folder, and every path built on it stays short.
  if (cp932.size() > 259) return CString(".");
  return CString(std::move(cp932));
}

bool IsControlDown() { return ui::CurrentBackend().IsControlDown(); }

POINT CursorPosition() { return ui::CurrentBackend().CursorPosition(); }
