// The desktop services every command of kestrune calls. Texts and paths are
// CP932; the conversions to the desktop happen here and at the file system
// edge (files/file_system.h).
#pragma once

#include <optional>
#include <vector>

#include "ui/cstring.h"
#include "ui/win_types.h"

// A modal message box owned by the main window, with MB_OK or MB_YESNO.
// Returns IDOK, IDYES or IDNO.
int ShowMessage(const CString& text, const CString& caption, UINT buttons);

enum class OpenOwner { NoWindow, MainWindow };

// Opens a file in the application that the desktop associates with it
// ("open", shown normally). A failure shows nothing.
void OpenWithAssociatedApplication(OpenOwner owner, const CString& path);

// The folder browser, file-system folders only, with the given title, opened
// at `start_folder` (CP932) when that is an existing folder. Returns the
// chosen folder, or nothing when the user cancelled.
std::optional<CString> PickFolder(const CString& title, const CString& start_folder);

// The names (without folder) of the entries matching a pattern such as
// "folder\\*.pdf", case-insensitively, in name order. An unreadable folder or
// one without matches gives nothing.
std::vector<CString> ListFiles(const CString& pattern);

// The value of section/key in a settings file, or default_value when the
// file, the section or the key is missing; cut to capacity - 1 bytes.
CString ReadProfileString(const CString& path, const char* section, const char* key,
                          const char* default_value, int capacity);

// The process's current directory, at most 259 bytes: "." when it is longer,
// cannot be read or has no CP932 form that leads back to it.
CString CurrentDirectory();

// Whether Ctrl was held when the current keyboard event was made.
bool IsControlDown();

// The mouse cursor's position in screen coordinates.
POINT CursorPosition();
