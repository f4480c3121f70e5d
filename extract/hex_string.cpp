#include "extract/hex_string.h"

namespace extract {
namespace {

int HexDigitValue(unsigned char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  return -1;
}

// White space as isspace sees it in the "C" locale.
bool IsSpace(unsigned char character) {
  return character == ' ' || (character >= '\t' && character <= '\r');
}

}  // namespace

unsigned char ConvertHexPair(unsigned char first, unsigned char second) {
  // The string ends at a zero byte: "" or a single character.
  if (first == '\0') return 0;
  const int first_value = HexDigitValue(first);
  if (first_value >= 0) {
    const int second_value = HexDigitValue(second);
    // "0x" stops at the 'x': a prefix with no digit after it is just the 0.
    return static_cast<unsigned char>(second_value >= 0 ? first_value * 16 + second_value
                                                        : first_value);
  }
  // One character of white space or sign, then at most one digit.
  const int second_value = HexDigitValue(second);
  if (second_value < 0) return 0;
  if (IsSpace(first) || first == '+') return static_cast<unsigned char>(second_value);
  // strtoul negates in unsigned arithmetic; the low 8 bits are -value mod 256.
  if (first == '-') return static_cast<unsigned char>(0x100 - second_value);
  return 0;
}

std::size_t DecodeHexString(const ByteSource& source, std::size_t start, std::size_t bound,
                            DigitCheck check, TextOutput& text) {
  std::size_t position = start;
  for (;;) {
    const unsigned char first = source.At(position + 1);
    if (first == '>') break;
    if (check == DigitCheck::kOn) {
      const signed char signed_first = static_cast<signed char>(first);
      if (signed_first < '0' || signed_first > 'F') break;
    }
    if (!(position < bound)) break;
    // A zero first byte ends the pair's string before its second byte.
    const unsigned char second = first == '\0' ? '\0' : source.At(position + 2);
    text.Append(ConvertHexPair(first, second));
    position += 2;
  }
  return position;
}

}  // namespace extract
