// kestrune-cli extract: one document's text, as the window's viewer would
// take it, on stdout.
#include <cstdio>

#include "cli/commands.h"
#include "pipeline/document_reader.h"
#include "cli/output.h"

namespace cli {

int RunExtract(const Options& options) {
  pipeline::DocumentReader reader(options.extraction);
  const pipeline::DocumentResult document = reader.Read(options.operands[0]);
  for (const extract::Message& message : document.messages) PrintMessage(message);
  if (!document.loaded) return kExitFailed;
  const std::string text = ForOutput(document.text,
                                     options.raw ? Encoding::kRaw : Encoding::kUtf8);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A message means the text is not whole (a page lost to the time bound or
  // to a failure): the text read so far, and a failure, as `names` counts it.
  return document.messages.empty() ? kExitDone : kExitFailed;
}

}  // namespace cli
