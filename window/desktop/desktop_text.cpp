/*
 * Creates a rule file in binary mode, so the bytes from NewRuleFileBytes reach the disk without
 * line-end translation.
 */
#include "window/desktop/desktop_text.h"

#include <cstdio>

#include "files/file_system.h"

namespace app {

bool WriteNewRuleFile(const std::string& native_path) {
  std::FILE* file = files::OpenNativeFile(native_path, "wb");
  if (!file) return false;
  const std::string bytes = NewRuleFileBytes();
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that it runs even after a short write.
  return std::fclose(file) == 0 && written;
}

}  // namespace app
