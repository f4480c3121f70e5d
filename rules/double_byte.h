// Byte classes of code page 932 that the rename rules need.
//
// A double-byte character starts with a byte in 0x81..0x9F or 0xE0..0xFC; the
// byte after it is its second byte, whatever its value. Every other byte is a
// character of its own (ASCII or half-width katakana).
#pragma once

#include <cstddef>
#include <string_view>

namespace rules {

inline bool IsDoubleByteFirstByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The length of `text` without a first byte of a double-byte character that
// stands alone at its very end, walking characters from the first byte. Used
// where a byte limit has just cut the text, so that no half character stays.
inline std::size_t LengthWithoutHalfCharacterAtEnd(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    const bool first_byte = IsDoubleByteFirstByte(static_cast<unsigned char>(text[position]));
    if (first_byte && position + 1 == text.size()) return position;
    position += first_byte ? 2 : 1;
  }
  return text.size();
}

}  // namespace rules
