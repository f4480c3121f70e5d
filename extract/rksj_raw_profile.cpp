// PROFILE_RKSJ_RAW: the raw bytes of the stream that follows the encoding name
// "/90ms-RKSJ-V". Every such stream starts the text over, so the text holds the
// bytes of the last one alone: operators, string syntax and line ends as they
// stand, nothing decoded and no line break added.
#include "extract/profiles.h"

namespace extract {

void ExtractRksjRaw(const ByteSource& document, TextOutput& text) {
  std::size_t scan = 0;
  for (;;) {
    const std::size_t encoding_name = document.Find(scan, "/90ms-RKSJ-V");
    if (encoding_name == kNotFound) return;
    // From the '/' itself: the first "stream" after the name counts, whatever
    // object holds it.
    const std::size_t keyword = document.Find(encoding_name, "stream");
    if (keyword == kNotFound) return;
    // The keyword and one line-end byte; after CR LF the copy starts at the LF.
    const std::size_t data_start = keyword + 7;
    text.Restart();
    const std::size_t end = document.Find(data_start, "endstream");
    const std::size_t copy_end = end == kNotFound ? document.size() : end;
    if (data_start < copy_end) {
      text.Append(std::span(document.data() + data_start, copy_end - data_start));
    }
    if (end == kNotFound) return;
    scan = end;
  }
}

}  // namespace extract
