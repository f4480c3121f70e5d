/*
 * Dispatches one document to the reader its profile selects; the readers share one bounded text
 * buffer, which is terminated once after the switch.
 */
#include "extract/extract.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "extract/byte_source.h"
#include "extract/pdf_text_profile.h"
#include "extract/profiles.h"
#include "extract/text_output.h"

namespace extract {

std::size_t ExtractText(std::span<const unsigned char> document, const ExtractOptions& options,
                        std::span<char> text_out, MessageSink& sink) {
  // Must come before the size less one below, which would wrap around for an empty buffer.
  if (text_out.empty()) return 0;
  const ByteSource source(document);
  // Leaves one byte for the terminator: capacity 100 with a 50-byte buffer keeps 49.
  const std::uint32_t kept_bytes =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(options.capacity_bytes, text_out.size() - 1));
  TextOutput text(text_out.data(), kept_bytes, options.add_newline);
  switch (options.profile) {
    case PROFILE_RKSJ_RAW:
      ExtractRksjRaw(source, text);
      break;
    case PROFILE_FLATE_TC16:
      // Gets the requested capacity, not kept_bytes, because the inflate area is sized from it; a
      // short buffer limits only the text.
      ExtractFlate(source, options.capacity_bytes, LineBreakTrigger::kTc16, text, sink,
                   &std::malloc, options.second_thread);
      break;
    case PROFILE_FLATE_TC:
      ExtractFlate(source, options.capacity_bytes, LineBreakTrigger::kTc, text, sink,
                   &std::malloc, options.second_thread);
      break;
    case PROFILE_TAB_HEX:
      ExtractTabHex(source, text);
      break;
    case PROFILE_PDF_TEXT:
    case PROFILE_OCR:
      ExtractPdfText(document, options, text, sink);
      break;
    default:  // PROFILE_PLAIN_BT, and every value outside 1..6
      ExtractPlainBt(source, text);
      break;
  }
  return text.Terminate();
}

}  // namespace extract
