// PROFILE_FLATE_TC16 and PROFILE_FLATE_TC: every "/FlateDecode" stream of the
// document is inflated, one pass per stream, and the inflated data of each
// stream that begins with "BT" are walked for their hex strings. The two
// profiles differ only in the line-break trigger.
//
// A pass tries the fast inflater first (extract/fast_inflater.h); a stream
// that it does not claim is inflated by zlib through the 1024-byte windows,
// from its start, which alone decides every failure and its message.
#include "extract/profiles.h"

#include "extract/fast_inflater.h"
#include "extract/messages.h"
#include "extract/output_area.h"
#include "extract/zlib_inflater.h"

namespace extract {

void ExtractFlate(const ByteSource& document, std::uint32_t capacity_bytes,
                  LineBreakTrigger trigger, TextOutput& text, MessageSink& sink,
                  AreaAllocator allocate) {
  ExtractFlate(document, capacity_bytes, trigger, text, sink, allocate, InflatePath::kFastThenZlib);
}

void ExtractFlate(const ByteSource& document, std::uint32_t capacity_bytes,
                  LineBreakTrigger trigger, TextOutput& text, MessageSink& sink,
                  AreaAllocator allocate, InflatePath path) {
  std::size_t scan = 0;
  // Every pass has an output area of its own to fill, but one allocation
  // serves them all: handing 2 x capacity bytes back to the system after each
  // stream and taking them again costs page faults on every pass (a tenth of
  // the inflating time with the default capacity). The first pass allocates;
  // a pass finds the area empty, since Data() covers only what it inflated.
  OutputArea area;
  // One libdeflate decompressor for the whole call, taken at the first
  // stream it inflates.
  FastInflater fast;
  for (;;) {
    ZlibInflater inflater;
    if (!inflater.Init()) {
      sink.Report(InflateInitFailedMessage());
      return;
    }
    const std::size_t filter = document.Find(scan, "/FlateDecode");
    if (filter == kNotFound) return;
    // From the '/' itself, the first "stream" after the filter name.
    const std::size_t keyword = document.Find(filter, "stream");
    if (keyword == kNotFound) return;
    // The keyword and one line-end byte: after CR LF the data seem to start
    // with the LF, and zlib rejects the header.
    const std::size_t data_start = keyword + 7;
    // The next search starts here, inside the compressed bytes just handled.
    scan = data_start;

    if (!area.allocated() && !area.Allocate(capacity_bytes, allocate)) {
      sink.Report(OutOfMemoryMessage());
      return;
    }
    // The zlib stream is set up and ended on every pass, whichever path
    // inflates: its messages do not depend on the path.
    const bool claimed = path == InflatePath::kFastThenZlib && fast.Inflate(document, data_start, area);
    if (!claimed && !inflater.InflateStream(document, data_start, area)) {
      sink.Report(InflateErrorMessage(inflater.error_text()));
      return;
    }
    const ByteSource inflated(area.Data());
    if (inflated.At(0) == 'B' && inflated.At(1) == 'T') {
      // Past the inflated data the area reads as zero, which starts nothing:
      // walking the inflated data is walking the whole area.
      TextStreamWalker walker(inflated, HexStringRule{area.data_limit(), DigitCheck::kOn}, trigger, text);
      walker.Walk(0);
    }
    area.Clear();
    if (!inflater.End()) sink.Report(InflateEndFailedMessage(inflater.error_text()));
  }
}

}  // namespace extract
