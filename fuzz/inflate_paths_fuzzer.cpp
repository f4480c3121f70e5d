// The two paths of the compressed-stream profiles on the same bytes: the fast
// path with the zlib path behind it, and the zlib path alone, must give the
// same result. Every input is taken three ways, at the capacities 0, 7, 1024
// and 65536 (output areas of 0, 14, 2048 and 131072 bytes):
// 1. as a document, through PROFILE_FLATE_TC16 and PROFILE_FLATE_TC with each
//    path: the same text and the same messages;
// 2. as one stream whose data start at its first byte: a stream that the
//    fast inflater claims is one that the zlib path alone inflates, with the
//    same bytes in the area; for any other, the zlib path behind the fast one
//    gives the zlib path's result, zlib text and area; so with the walk
//    first and with the walk beside libdeflate on a second thread;
//    With the small capacities most streams that inflate are larger than
//    the area, so the fast path inflates them whole in a room of its own
//    and keeps the area's part; a stream cut or damaged past the first
//    area's worth is the zlib path's;
// 3. as the body of a raw DEFLATE stream (after a zlib header, when the input
//    starts with one), given a zlib header and, behind what libdeflate takes
//    of it, the Adler-32 of what libdeflate inflates it to, and the rest of
//    the input: streams with a right check value that libdeflate inflates,
//    which random bytes seldom are, and so the streams that put the walk to
//    the test; then as in 2.
#include <libdeflate.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "extract/byte_source.h"
#include "extract/collecting_sink.h"
#include "extract/fast_inflater.h"
#include "extract/output_area.h"
#include "extract/profiles.h"
#include "extract/zlib_inflater.h"

namespace {

constexpr std::uint32_t kCapacities[] = {0, 7, 1024, 65536};

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool SameMessages(const std::vector<extract::Message>& left, const std::vector<extract::Message>& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i].caption != right[i].caption || left[i].text != right[i].text) return false;
  }
  return true;
}

struct DocumentResult {
  std::string text;
  std::vector<extract::Message> messages;
};

DocumentResult ExtractWith(const extract::ByteSource& document, std::uint32_t capacity,
                           extract::LineBreakTrigger trigger, extract::InflatePath path) {
  auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity) + 1);
  extract::TextOutput text(buffer.get(), capacity, true);
  extract::CollectingSink sink;
  extract::ExtractFlate(document, capacity, trigger, text, sink, &std::malloc, path);
  const std::size_t index = text.Terminate();
  return {std::string(buffer.get(), index), std::move(sink.messages)};
}

std::string AreaBytes(const extract::OutputArea& area) {
  return std::string(reinterpret_cast<const char*>(area.Data().data()), area.Data().size());
}

void CompareStreamPaths(const extract::ByteSource& document, std::uint32_t capacity) {
  extract::OutputArea zlib_area;
  Require(zlib_area.Allocate(capacity, &std::malloc));
  extract::ZlibInflater zlib_alone;
  Require(zlib_alone.Init());
  const bool zlib_result = zlib_alone.InflateStream(document, 0, zlib_area);

  extract::OutputArea area;
  Require(area.Allocate(capacity, &std::malloc));
  extract::FastInflater fast;
  // Twice over the same area: the second time the room the first grew is
  // kept, as it is from one stream to the next. Then twice more with the
  // walk beside libdeflate, on a second thread.
  for (int pass = 0; pass < 4; ++pass) {
    fast.WalkBeside(pass >= 2);
    extract::ZlibInflater fallback;
    Require(fallback.Init());
    const bool claimed = fast.Inflate(document, 0, area);
    if (claimed) Require(zlib_result);
    const bool result = claimed || fallback.InflateStream(document, 0, area);
    Require(result == zlib_result);
    Require(fallback.error_text() == zlib_alone.error_text());
    Require(AreaBytes(area) == AreaBytes(zlib_area));
    area.Clear();
  }
}

// The input as a raw DEFLATE body in a zlib stream with the check value of
// what libdeflate inflates it to; empty when libdeflate does not inflate it.
std::string WrapWithCheckValue(std::span<const unsigned char> input) {
  std::span<const unsigned char> body = input;
  if (body.size() >= 2 && (body[0] * 256 + body[1]) % 31 == 0 && (body[0] & 0x0F) == 8) body = body.subspan(2);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  Require(decompressor != nullptr);
  std::vector<unsigned char> inflated(1 << 20);
  std::size_t in_bytes = 0;
  std::size_t out_bytes = 0;
  const libdeflate_result result = libdeflate_deflate_decompress_ex(
      decompressor, body.data(), body.size(), inflated.data(), inflated.size(), &in_bytes, &out_bytes);
  libdeflate_free_decompressor(decompressor);
  if (result != LIBDEFLATE_SUCCESS) return {};
  const uLong check = adler32(adler32(0, nullptr, 0), inflated.data(), static_cast<uInt>(out_bytes));
  std::string stream = "\x78\x9C";
  stream.append(reinterpret_cast<const char*>(body.data()), in_bytes);
  for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((check >> shift) & 0xFF);
  stream.append(reinterpret_cast<const char*>(body.data()) + in_bytes, body.size() - in_bytes);
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> input(data, size);
  const extract::ByteSource document(input);
  const std::string wrapped = WrapWithCheckValue(input);
  const extract::ByteSource wrapped_stream(
      std::span(reinterpret_cast<const unsigned char*>(wrapped.data()), wrapped.size()));

  for (std::uint32_t capacity : kCapacities) {
    for (extract::LineBreakTrigger trigger : {extract::LineBreakTrigger::kTc16, extract::LineBreakTrigger::kTc}) {
      const DocumentResult fast = ExtractWith(document, capacity, trigger, extract::InflatePath::kFastThenZlib);
      const DocumentResult zlib = ExtractWith(document, capacity, trigger, extract::InflatePath::kZlibOnly);
      Require(fast.text == zlib.text);
      Require(SameMessages(fast.messages, zlib.messages));
    }
    CompareStreamPaths(document, capacity);
    if (!wrapped.empty()) CompareStreamPaths(wrapped_stream, capacity);
  }
  return 0;
}
