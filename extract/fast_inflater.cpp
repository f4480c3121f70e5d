// The fast inflater of the Linux build, over libdeflate.
//
// Why a claimed stream is the zlib path's result, byte for byte:
// 1. The walk (extract/deflate_walk.h) reads the stream by zlib's rules and
//    accepts it only when zlib takes every block header in it, and every
//    symbol of its blocks but a last one of complete codes, whose symbols
//    zlib takes whatever they are.
// 2. libdeflate inflates it (after the walk, or beside it on a second
//    thread, on another processor: the claim waits for both) from the same
//    first byte, over the same bytes (the document from the data start to
//    its end, all that the zlib path's windows can ever give), into the
//    area's room, and must report success: the stream inflated within the
//    room, without a distance past the start of the output, and its
//    Adler-32 check value matched.
// 3. DEFLATE decodes a stream in one way only, so libdeflate read the blocks
//    and symbols that the walk read, and zlib, reading them too, meets
//    nothing it refuses; its output is libdeflate's, so the check value it
//    compares is the one that libdeflate compared, over the same bytes, and
//    it ends the stream where libdeflate did. Where the walk went to the end
//    of the stream, its stream length and output length must also equal
//    libdeflate's. Bytes after the stream play no part in either path.
// 4. The zlib path keeps the output's bytes below the data limit and drops
//    the rest while it goes on to the stream's end: the area keeps the same
//    part of libdeflate's output (OutputArea::KeepWhole), the same bytes.
//    Neither the 1024-byte windows nor the bytes dropped change what zlib
//    decides: its window is 32 KiB whatever the header says, so a distance
//    is refused only past the start of the output, as libdeflate refuses it.
// Anything else (a stream that libdeflate refuses, a cut or corrupt stream,
// one the walk refuses, one past the largest room) claims nothing, and the
// zlib path alone gives its result and message.
#include "extract/fast_inflater.h"

#include <libdeflate.h>

#include <algorithm>
#include <new>

#include "extract/deflate_walk.h"
#include "extract/walk_helper.h"

namespace extract {
namespace {

// The room for the next try: four times the last, at least what the walk
// already counted, at most the largest.
std::size_t NextRoom(std::size_t room, std::uint64_t at_least, std::size_t largest) {
  const std::uint64_t grown = std::max<std::uint64_t>(4 * static_cast<std::uint64_t>(room), at_least + at_least / 4);
  return static_cast<std::size_t>(std::min<std::uint64_t>(grown, largest));
}

// The walk's counts against libdeflate's: where the walk went to the end of
// the stream, the same stream and output lengths; else at least the output
// of the blocks before the last. Then the area keeps its part.
bool Agree(const DeflateWalk& walk, std::size_t stream_bytes, std::size_t output_bytes, OutputArea& area) {
  if (walk.to_the_end ? stream_bytes != walk.stream_bytes || output_bytes != walk.inflated_bytes
                      : output_bytes < walk.inflated_bytes) {
    return false;
  }
  area.KeepWhole(output_bytes);
  return true;
}

}  // namespace

FastInflater::~FastInflater() {
  delete helper_;
  if (decompressor_ != nullptr) libdeflate_free_decompressor(decompressor_);
}

void FastInflater::EndOfDocument() {
  if (helper_ != nullptr) helper_->Finish();
}

bool FastInflater::Decompressor() {
  if (decompressor_ == nullptr) decompressor_ = libdeflate_alloc_decompressor();
  return decompressor_ != nullptr;
}

bool FastInflater::Inflate(const ByteSource& document, std::size_t data_start, OutputArea& area) {
  if (data_start >= document.size()) return false;
  const unsigned char* input = document.data() + data_start;
  const std::size_t input_bytes = document.size() - data_start;
  const std::size_t largest = std::max(kLargestWholeStreamBytes, area.room_bytes());
  // The first block's header bit: a stream of one block (the text streams)
  // is walked only through its header, too little to share.
  const bool one_block = input_bytes < 3 || (input[2] & 1) != 0;
  if (walk_beside_ && !one_block) return InflateBesideWalk(input, input_bytes, largest, area);
  return InflateAfterWalk(input, input_bytes, largest, area);
}

bool FastInflater::InflateAfterWalk(const unsigned char* input, std::size_t input_bytes, std::size_t largest,
                                    OutputArea& area) {
  // The walk costs less than inflating: it writes nothing, and ends at the
  // header of the last block when that block's codes are complete. A stream
  // that it refuses, or that it finds past the largest room, goes to the
  // zlib path without libdeflate's work.
  const DeflateWalk walk = WalkZlibStream({input, input_bytes});
  if (!walk.accepted || walk.inflated_bytes > largest || !Decompressor()) return false;
  // The room is kept from stream to stream, so after the first large one the
  // others of its size inflate at the first try.
  if (walk.inflated_bytes > area.room_bytes() &&
      !area.ReserveRoom(NextRoom(area.room_bytes(), walk.inflated_bytes, largest))) {
    return false;
  }
  std::size_t stream_bytes = 0;
  std::size_t output_bytes = 0;
  return InflateGrowing(input, input_bytes, largest, walk.inflated_bytes, area, stream_bytes, output_bytes) &&
         Agree(walk, stream_bytes, output_bytes, area);
}

bool FastInflater::InflateBesideWalk(const unsigned char* input, std::size_t input_bytes, std::size_t largest,
                                     OutputArea& area) {
  if (!Decompressor()) return false;
  // libdeflate cannot wait for the walk's count of the output: a room whose
  // pages cost only where they are written is the largest from the start,
  // and any other is grown after the walk, as without it.
  if (area.kept() && !area.ReserveRoom(largest)) return false;
  if (helper_ == nullptr) helper_ = new (std::nothrow) WalkHelper;
  // No thread to be had: the walk first, as without one.
  if (helper_ == nullptr || !helper_->Start({input, input_bytes})) {
    return InflateAfterWalk(input, input_bytes, largest, area);
  }
  std::size_t stream_bytes = 0;
  std::size_t output_bytes = 0;
  const libdeflate_result first = libdeflate_zlib_decompress_ex(
      decompressor_, input, input_bytes, area.room(), area.room_bytes(), &stream_bytes, &output_bytes);
  const DeflateWalk walk = helper_->Wait();
  if (!walk.accepted || walk.inflated_bytes > largest) return false;
  if (first == LIBDEFLATE_INSUFFICIENT_SPACE) {
    if (area.room_bytes() >= largest || !area.ReserveRoom(NextRoom(area.room_bytes(), walk.inflated_bytes, largest)) ||
        !InflateGrowing(input, input_bytes, largest, walk.inflated_bytes, area, stream_bytes, output_bytes)) {
      return false;
    }
  } else if (first != LIBDEFLATE_SUCCESS) {
    return false;
  }
  return Agree(walk, stream_bytes, output_bytes, area);
}

bool FastInflater::InflateGrowing(const unsigned char* input, std::size_t input_bytes, std::size_t largest,
                                  std::uint64_t at_least, OutputArea& area, std::size_t& stream_bytes,
                                  std::size_t& output_bytes) {
  for (;;) {
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        decompressor_, input, input_bytes, area.room(), area.room_bytes(), &stream_bytes, &output_bytes);
    if (result == LIBDEFLATE_SUCCESS) return true;
    // Too large for the room: tried again in a larger one, up to the largest.
    if (result != LIBDEFLATE_INSUFFICIENT_SPACE || area.room_bytes() >= largest ||
        !area.ReserveRoom(NextRoom(area.room_bytes(), at_least, largest))) {
      return false;
    }
  }
}

}  // namespace extract
