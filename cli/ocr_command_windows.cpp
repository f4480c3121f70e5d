// kestrune-cli ocr on Windows: qpdf, which writes the text layer, is not
// cross-built, so this build cannot make a scan searchable.
#include "cli/commands.h"
#include "cli/output.h"
#include "texts/texts.h"

namespace cli {

int RunOcr(const Options&) {
  PrintMessageUtf8("Error", texts::TextLayerUnavailable().Utf8());
  return kExitFailed;
}

}  // namespace cli
