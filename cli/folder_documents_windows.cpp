// Whether a path names a folder, on Windows: the UTF-8 path as UTF-16.
#include <windows.h>

#include "cli/folder_documents.h"
#include "encoding/wide.h"

namespace cli {

bool IsFolder(const std::string& native_path) {
  const std::wstring path = encoding::WideFromUtf8(native_path);
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace cli
