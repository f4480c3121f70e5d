// PROFILE_FLATE_TC16 and PROFILE_FLATE_TC: every "/FlateDecode" stream of the
// document is inflated, one pass per stream, and the inflated data of each
// stream that begins with "BT" are walked for their hex strings. The two
// profiles differ only in the line-break trigger.
//
// A pass tries the fast inflater first (extract/fast_inflater.h); a stream
// that it does not claim is inflated by zlib through the 1024-byte windows,
// from its start, which alone decides every failure and its message.
#include "extract/profiles.h"

#include <cstdlib>

#include "compat/this_thread_object.h"
#include "extract/fast_inflater.h"
#include "extract/messages.h"
#include "extract/output_area.h"
#include "extract/zlib_inflater.h"

namespace extract {
namespace {

// What the passes of one document use: the output area (with the room the
// fast inflater grew) and libdeflate's decompressor.
struct FlateBuffers {
  OutputArea area;
  FastInflater fast;
};

// A grown room larger than this is given back after its document, so that
// one huge stream does not keep a thread's memory up.
constexpr std::size_t kLargestKeptRoomBytes = std::size_t{16} << 20;

void ExtractFlateWith(FlateBuffers& buffers, const ByteSource& document, std::uint32_t capacity_bytes,
                      LineBreakTrigger trigger, TextOutput& text, MessageSink& sink, AreaAllocator allocate,
                      InflatePath path) {
  OutputArea& area = buffers.area;
  std::size_t scan = 0;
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
    const bool claimed = path == InflatePath::kFastThenZlib && buffers.fast.Inflate(document, data_start, area);
    if (!claimed && !inflater.InflateStream(document, data_start, area)) {
      area.Clear();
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

}  // namespace

void ExtractFlate(const ByteSource& document, std::uint32_t capacity_bytes,
                  LineBreakTrigger trigger, TextOutput& text, MessageSink& sink,
                  AreaAllocator allocate, bool second_thread) {
  if (allocate != &std::malloc) {
    ExtractFlate(document, capacity_bytes, trigger, text, sink, allocate, InflatePath::kFastThenZlib);
    return;
  }
  // With malloc the area and the decompressor are the calling thread's, kept
  // from one document to the next: handing the area back to the system after
  // each document and taking it again costs page faults on every stream it
  // fills (and, on many threads at once, they wait for each other in the
  // kernel's lock of the address space). Each thread takes its area when it
  // meets its first compressed stream, as a call of its own would.
  FlateBuffers& kept = compat::ThisThreadsObject<FlateBuffers>();
  if (kept.area.allocated() && kept.area.capacity_bytes() != capacity_bytes) kept.area.Release();
  kept.fast.WalkBeside(second_thread);
  ExtractFlateWith(kept, document, capacity_bytes, trigger, text, sink, &AllocateKeptBuffer,
                   InflatePath::kFastThenZlib);
  kept.fast.EndOfDocument();
  if (kept.area.room_bytes() > kLargestKeptRoomBytes) kept.area.Release();
}

void ExtractFlate(const ByteSource& document, std::uint32_t capacity_bytes,
                  LineBreakTrigger trigger, TextOutput& text, MessageSink& sink,
                  AreaAllocator allocate, InflatePath path) {
  // Every pass has an output area of its own to fill, but one allocation
  // serves them all: handing 2 x capacity bytes back to the system after each
  // stream and taking them again costs page faults on every pass (a tenth of
  // the inflating time with the default capacity). The first pass allocates;
  // a pass finds the area empty, since Data() covers only what it inflated.
  FlateBuffers buffers;
  ExtractFlateWith(buffers, document, capacity_bytes, trigger, text, sink, allocate, path);
}

}  // namespace extract
