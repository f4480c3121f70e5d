// PROFILE_TAB_HEX: every hex string that stands at the start of a line after a
// tab (CR LF TAB '<'), anywhere in the file; no stream structure is looked at.
// A line break follows every such string, also one that decoded no byte.
#include "extract/profiles.h"

#include "extract/hex_string.h"

namespace extract {

void ExtractTabHex(const ByteSource& document, TextOutput& text) {
  std::size_t scan = 0;
  for (;;) {
    // The tab is the rarest of the four bytes, in image data as in PDF syntax.
    const std::size_t match = document.FindByAnchor(scan, "\r\n\t<", 2);
    if (match == kNotFound) return;
    const std::size_t end =
        DecodeHexString(document, match + 3, document.size(), DigitCheck::kOff, text);
    text.BreakLine();
    scan = end + 1;
  }
}

}  // namespace extract
