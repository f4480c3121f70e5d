// The general text profile where the build has no poppler: the row stays in
// the device list, and every document says why it gives no text.
#include "extract/pdf_text_profile.h"

namespace extract {

void ExtractPdfText(std::span<const unsigned char>, std::uint32_t, std::uint32_t, TextOutput&, MessageSink& sink) {
  sink.Report(PdfTextUnavailableMessage());
}

}  // namespace extract
