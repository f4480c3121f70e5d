// kestrune-cli ocr on Windows: qpdf, which writes the text layer, is not
// cross-built, so this build cannot make a scan searchable.
#include "cli/commands.h"
#include "cli/output.h"

namespace cli {

int RunOcr(const Options&) {
  PrintMessageUtf8("Error", "この版では文字情報の埋め込みを使えません。");
  return kExitFailed;
}

}  // namespace cli
