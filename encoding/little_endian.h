// Unsigned 32-bit numbers as four bytes, least significant first: the
// byte order of the files the recognition cache writes.
#pragma once

#include <cstdint>
#include <string>

namespace encoding {

inline void AppendU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

// The number in the four bytes at `in`.
inline std::uint32_t ReadU32(const char* in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(in[i])} << (8 * i);
  return value;
}

}  // namespace encoding
