// The fast inflater of the Linux build, over libdeflate.
//
// Why a claimed stream is the zlib path's result, byte for byte:
// 1. The walk (extract/deflate_walk.h) reads the stream by zlib's rules and
//    accepts it only when zlib takes every block header in it, and every
//    symbol of its blocks but a last one of complete codes, whose symbols
//    zlib takes whatever they are.
// 2. libdeflate then inflates it from the same first byte, over the same
//    bytes (the document from the data start to its end, all that the zlib
//    path's windows can ever give), into the area up to its data limit, and
//    must report success: the stream inflated within the area, without a
//    distance past the start of the output, and its Adler-32 check value
//    matched.
// 3. DEFLATE decodes a stream in one way only, so libdeflate read the blocks
//    and symbols that the walk read, and zlib, reading them too, meets
//    nothing it refuses; its output is libdeflate's, so the check value it
//    compares is the one that libdeflate compared, over the same bytes, and
//    it ends the stream where libdeflate did. Where the walk went to the end
//    of the stream, its stream length and output length must also equal
//    libdeflate's. Bytes after the stream play no part in either path.
// 4. The output fitted the data limit, so the zlib path, which keeps what
//    lies below the limit, keeps all of it: the area holds the same bytes.
// Anything else (a stream that libdeflate refuses, a cut or corrupt stream,
// one larger than the area, one the walk refuses) claims nothing.
#include "extract/fast_inflater.h"

#include <libdeflate.h>

#include "extract/deflate_walk.h"

namespace extract {

FastInflater::~FastInflater() {
  if (decompressor_ != nullptr) libdeflate_free_decompressor(decompressor_);
}

bool FastInflater::Inflate(const ByteSource& document, std::size_t data_start, OutputArea& area) {
  if (data_start >= document.size()) return false;
  const unsigned char* input = document.data() + data_start;
  const std::size_t input_bytes = document.size() - data_start;

  // The walk costs less than inflating: it writes nothing, and mostly ends
  // at the header of the last block. A stream that it refuses, or that it
  // finds too large for the area, goes to the zlib path without libdeflate's
  // work.
  const DeflateWalk walk = WalkZlibStream({input, input_bytes});
  if (!walk.accepted || walk.inflated_bytes > area.data_limit()) return false;

  if (decompressor_ == nullptr) {
    decompressor_ = libdeflate_alloc_decompressor();
    if (decompressor_ == nullptr) return false;
  }
  unsigned char* output = area.WindowAt(0, area.data_limit());
  std::size_t stream_bytes = 0;
  std::size_t output_bytes = 0;
  const libdeflate_result result = libdeflate_zlib_decompress_ex(
      decompressor_, input, input_bytes, output, area.data_limit(), &stream_bytes, &output_bytes);
  if (result != LIBDEFLATE_SUCCESS) return false;
  if (walk.to_the_end ? stream_bytes != walk.stream_bytes || output_bytes != walk.inflated_bytes
                      : output_bytes < walk.inflated_bytes) {
    return false;
  }
  area.Keep(0, output_bytes);
  return true;
}

}  // namespace extract
