// The general text and recognition profiles where the build has no poppler:
// the rows stay in the device list, and every document says why it gives no
// text.
#include "extract/pdf_text_profile.h"

namespace extract {

void ExtractPdfText(std::span<const unsigned char>, const ExtractOptions&, TextOutput&, MessageSink& sink) {
  sink.Report(PdfTextUnavailableMessage());
}

}  // namespace extract
