// Byte classes of code page 932 that the rename rules need.
//
// The lead-byte test itself is the encoding module's.
#pragma once

#include <cstddef>
#include <string_view>

#include "encoding/cp932.h"

namespace rules {

using encoding::IsDoubleByteFirstByte;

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
