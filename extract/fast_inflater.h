// The fast path of the compressed-stream profiles: one compressed stream
// inflated whole, in one call, by libdeflate, straight into the output area's
// room, which grows for a stream larger than the area (up to
// kLargestWholeStreamBytes); the area then keeps the part below its data
// limit, as the zlib path keeps it.
// It stands beside the zlib path (ZlibInflater) and never replaces it: it
// claims a stream only where the zlib path is known to give the same result,
// success with the very same bytes in the area, and otherwise leaves the
// stream to the zlib path, which inflates it again from its start and so
// gives every text and message as before.
//
// The Linux build has it (extract/fast_inflater.cpp); there is no libdeflate
// for mingw-w64, so the Windows build keeps the zlib path alone and its fast
// inflater claims nothing (extract/fast_inflater_unavailable.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "extract/byte_source.h"
#include "extract/output_area.h"
#include "extract/profiles.h"

struct libdeflate_decompressor;

namespace extract {

class WalkHelper;

class FastInflater {
 public:
  FastInflater() = default;
  FastInflater(const FastInflater&) = delete;
  FastInflater& operator=(const FastInflater&) = delete;
  ~FastInflater();

  // The most bytes a stream may inflate to on this path, unless the area's
  // own room is larger: past them the stream is the zlib path's, whose
  // windows need no room for what they drop.
  static constexpr std::size_t kLargestWholeStreamBytes = std::size_t{64} << 20;

  // Inflates the stream whose data start at `data_start` in `document` into
  // `area`, which must be empty. True when the stream inflated, and the zlib
  // path (ZlibInflater::InflateStream from `data_start`) is known to succeed
  // on it with the same bytes in the area. False when it cannot tell: the
  // area is then left empty, and the stream is the zlib path's.
  //
  // The input is the document from `data_start` to its end, the bytes that
  // the zlib path's windows can give. The output goes into the area's room,
  // grown as the stream needs (the room stays grown for the next stream);
  // the area keeps what lies below its data limit, and drops the rest, as
  // the zlib path does. The decompressor is taken at the first call and
  // serves every later one.
  bool Inflate(const ByteSource& document, std::size_t data_start, OutputArea& area);

  // Whether a stream of more than one block is walked on a thread of its
  // own while libdeflate inflates it, rather than walked first. A kept area
  // (AllocateKeptBuffer, whose pages cost only where they are written) then
  // takes a room of the largest size at once; any other grows it after the
  // walk, as without it. Same claims either way; beside, a stream that the
  // walk refuses costs libdeflate's work too. For a caller with processors
  // to spare. The walk's thread (extract/walk_helper.h) hands the walk over
  // and ends by itself; EndOfDocument joins the last.
  void WalkBeside(bool beside) { walk_beside_ = beside; }

  // Joins the walk's last thread, if there is one: the document has no more
  // streams.
  void EndOfDocument();

 private:
  bool InflateAfterWalk(const unsigned char* input, std::size_t input_bytes, std::size_t largest, OutputArea& area);
  bool InflateBesideWalk(const unsigned char* input, std::size_t input_bytes, std::size_t largest, OutputArea& area);
  bool InflateGrowing(const unsigned char* input, std::size_t input_bytes, std::size_t largest,
                      std::uint64_t at_least, OutputArea& area, std::size_t& stream_bytes, std::size_t& output_bytes);
  bool Decompressor();

  libdeflate_decompressor* decompressor_ = nullptr;
  // Taken at the first stream walked beside, given back by the destructor
  // (only the Linux build has one: a pointer, so that this header needs no
  // thread type).
  WalkHelper* helper_ = nullptr;
  bool walk_beside_ = false;
};

// Which inflaters a compressed-stream profile uses: the fast path with the
// zlib path behind it (what ExtractFlate of profiles.h does), or the zlib path
// alone (for the tests and fuzzers that compare the two).
enum class InflatePath { kFastThenZlib, kZlibOnly };

// With a fresh area and decompressor of its own, given back on return.
void ExtractFlate(const ByteSource& document, std::uint32_t capacity_bytes,
                  LineBreakTrigger trigger, TextOutput& text, MessageSink& sink,
                  AreaAllocator allocate, InflatePath path);

}  // namespace extract
