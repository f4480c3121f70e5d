// PROFILE_PLAIN_BT: the hex strings of every uncompressed text stream, in
// document order. A text stream is one whose keyword is followed by a single
// line feed and the operator BT ("stream\nBT"); one written with CR LF does
// not count.
#include "extract/profiles.h"

namespace extract {

void ExtractPlainBt(const ByteSource& document, TextOutput& text) {
  const HexStringRule document_variant{document.size(), DigitCheck::kOff};
  std::size_t scan = 0;
  for (;;) {
    const std::size_t match = document.Find(scan, "stream\nBT");
    if (match == kNotFound) return;
    // The walk starts at the 't' of the keyword, so a 'c' right after the BT
    // makes "Tc" there.
    const std::size_t end =
        WalkTextStream(document, match + 1, document_variant, LineBreakTrigger::kTc, text);
    if (end == kNotFound) return;
    // The next search starts at the 'e' of "endstream": its own "stream"
    // counts when "\nBT" follows.
    scan = end;
  }
}

}  // namespace extract
