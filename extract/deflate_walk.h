// A walk over one zlib stream by the rules of the zlib path's inflater
// (ZlibInflater: zlib's inflate, the zlib format, a 32 KiB window), which
// decodes the stream's blocks but writes no output. It is the fast
// inflater's proof that the zlib path takes a stream: libdeflate takes a few
// things that zlib refuses (length symbols 286 and 287, distance symbols 30
// and 31, up to 288 and 32 code lengths in a block header, a code-length code
// of one symbol, the unused half of a one-symbol code, an empty distance code
// that is used), so a stream that libdeflate inflates is not yet a stream that
// the zlib path inflates.
//
// The walk refuses whatever zlib refuses:
// - a header whose check bits, method (8), window (at most 32 KiB) or preset
//   dictionary flag zlib does not take;
// - a block of type 3; a stored block whose length and its complement differ;
// - more than 286 length or 30 distance code lengths; a code-length code that
//   is not complete; a repeat with nothing before it or past the last length;
//   no end-of-block code; an over-subscribed code, or an incomplete one other
//   than a single code of one bit (and, for distances, an empty one);
// - a codeword that the code leaves unused, a length symbol above 285, a
//   distance symbol above 29;
// - the end of the bytes before the end of the last block and the four bytes
//   of the check value after it.
// Two things are left to the decoder that produces the output, which refuses
// them as zlib does: a distance that reaches back past the start of the
// output, and a check value that is not the output's.
//
// Every block's header is walked, and so are the symbols of every block but
// a last one of complete codes (see DeflateWalk::to_the_end). zlib's encoder
// closes a block every 16384 symbols at its default memory level, so the
// streams of text layers are one such block, and their walk ends at its
// header; a page image larger than the output area is many blocks, whose
// symbols (all but the last block's) are walked a few at a look-up: the
// literals and the length, with its extra bits, that the next 11 bits hold
// whole. Only the symbols tell where a block ends and the next header
// begins, so no cheaper proof reaches those headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace extract {

struct DeflateWalk {
  // False when the stream holds anything that zlib refuses, or ends early.
  bool accepted = false;
  // True when the walk went through the symbols of every block. False when
  // it stopped at the header of the last block, one of complete codes of its
  // own within zlib's counts: every sequence of bits is then a sequence of
  // symbols that zlib takes and that any inflater reads the same way, so
  // the walk leaves them, with the stream's end and its check value, to the
  // decoder (which refuses, as zlib does, a distance past the start of the
  // output and a block that the bytes cut short).
  bool to_the_end = false;
  // When to_the_end: the bytes of the stream, from its header through its
  // check value.
  std::size_t stream_bytes = 0;
  // The bytes that the walked blocks inflate to: the stream's whole output
  // when to_the_end, else what comes before the last block.
  std::uint64_t inflated_bytes = 0;
};

// Walks the zlib stream at the start of `bytes`; the bytes after its check
// value play no part.
DeflateWalk WalkZlibStream(std::span<const unsigned char> bytes);

}  // namespace extract
