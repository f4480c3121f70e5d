// Paths as the window builds them: a folder, a backslash and a name.
#pragma once

#include "ui/cstring.h"

// "%s\\%s" of folder and name. The path is built whole, never cut: a path
// longer than the file system takes fails there, like any other bad path.
inline CString JoinPath(const char* folder, const char* name) {
  CString path;
  path.Format("%s\\%s", folder, name);
  return path;
}
