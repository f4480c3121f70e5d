#include "cli/ocr_replace.h"

#include <cstdio>
#include <string>

#include "cli/output.h"
#include "cli/rename_failure.h"
#include "files/new_file.h"

namespace cli {

bool ReplaceWithSearchable(const std::string& path, const std::string&, const std::string&) {
  PrintPathMessageUtf8(path, "Error", "not yet");
  return false;
}

}  // namespace cli
