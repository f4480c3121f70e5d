// The hex-string decoder that the profiles 0, 2, 3 and 4 share.
#pragma once

#include <cstddef>

#include "extract/byte_source.h"
#include "extract/text_output.h"

namespace extract {

// Whether the first character of every pair must lie between '0' and 'F'
// (codes 0x30 to 0x46, compared as a signed char). The document variant
// (profiles 0 and 4) decodes without it; the output-area variant (profiles 2
// and 3) with it, so there a lower-case digit or a byte 0x80..0xFF at the
// start of a pair ends the string.
enum class DigitCheck { kOff, kOn };

// Converts a pair of characters as strtoul(pair, nullptr, 16) does and keeps
// the low 8 bits. The pair is a string of at most two characters that ends
// early at a zero byte: leading white space is skipped, a sign is taken (a
// minus negates), and the conversion stops at the first character that is not
// a hex digit; no digit at all gives 0.
unsigned char ConvertHexPair(unsigned char first, unsigned char second);

// Decodes the hex string whose '<' stands at `start` in `source`, appending
// one byte per pair to `text`. Pairs are read two bytes at a time from
// start + 1 on; decoding stops, before a pair is converted, when its first
// character is '>', when the digit check rejects it, or when the position is
// no longer below `bound` (unsigned). Stopping happens only at a pair's
// start, so after an odd number of digits the last one is converted with the
// '>' that follows it, and decoding goes on behind the '>'.
//
// Returns the position of the second character of the last pair decoded (the
// last digit of a well-formed string), or `start` when no pair was decoded;
// the caller goes on from there with its own step.
std::size_t DecodeHexString(const ByteSource& source, std::size_t start, std::size_t bound,
                            DigitCheck check, TextOutput& text);

}  // namespace extract
