// Writes the table that encoding/cp932_posix.cpp decodes code page 932 with:
// for every byte, and for every pair of bytes whose first is no character
// of its own, the character that the C library's iconv "CP932" makes of it,
// or none. Decoding with it gives iconv's output without loading iconv's
// module for the code page, which cost a one-document extraction a fifth of
// a millisecond (opening the module's file, mapping and relocating it).
//
//   cp932_table_writer OUTPUT
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

// The one character that iconv makes of all of `bytes`, or kNone.
std::uint32_t Character(iconv_t descriptor, const std::string& bytes) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  unsigned char out[16];
  char* out_next = reinterpret_cast<char*>(out);
  std::size_t out_left = sizeof out;
  if (iconv(descriptor, &in, &in_left, &out_next, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
      sizeof out - out_left != 4) {
    return kNone;
  }
  return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
}

std::string Number(const char* format, std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932_table_writer OUTPUT\n");
    return 2;
  }
  const iconv_t descriptor = iconv_open("UTF-32LE", "CP932");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    std::perror("cp932_table_writer: iconv_open(\"UTF-32LE\", \"CP932\")");
    return 1;
  }
  std::string table =
      "// Written by cmake/cp932_table_writer.cpp from the C library's iconv \"CP932\".\n"
      "#pragma once\n\n#include <cstdint>\n\nnamespace encoding::cp932_table {\n\n"
      "inline constexpr std::uint32_t kNone = 0xFFFFFFFF;\n\n"
      "// The character of each byte on its own; kNone for none.\n"
      "inline constexpr std::uint32_t kSingle[256] = {\n";
  std::uint32_t single[256];
  for (unsigned byte = 0; byte < 256; ++byte) {
    single[byte] = Character(descriptor, std::string(1, static_cast<char>(byte)));
    if (single[byte] != kNone && (single[byte] > 0xFFFF || (single[byte] >= 0xD800 && single[byte] <= 0xDFFF))) {
      std::fprintf(stderr, "cp932_table_writer: %02X gives U+%X, which the decoder cannot write\n", byte, single[byte]);
      return 1;
    }
    table += Number("0x%X", single[byte]) + (byte % 8 == 7 ? ",\n" : ", ");
  }
  table += "};\n\n"
           "// The character of each pair whose first byte, 0x80 and up, is none of\n"
           "// its own; 0 for none (no pair stands for U+0000).\n"
           "inline constexpr std::uint16_t kPair[128][256] = {\n";
  for (unsigned first = 0x80; first < 0x100; ++first) {
    table += "{";
    for (unsigned second = 0; second < 256; ++second) {
      std::uint32_t character = 0;
      if (single[first] == kNone) {
        character = Character(descriptor, std::string{static_cast<char>(first), static_cast<char>(second)});
        if (character == kNone) {
          character = 0;
        } else if (character == 0 || character > 0xFFFF || (character >= 0xD800 && character <= 0xDFFF)) {
          std::fprintf(stderr, "cp932_table_writer: %02X %02X gives U+%X, which the table cannot hold\n", first,
                       second, character);
          return 1;
        }
      }
      table += Number("%u,", character);
    }
    table += "},\n";
  }
  table += "};\n\n}  // namespace encoding::cp932_table\n";
  iconv_close(descriptor);

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(table.data(), 1, table.size(), out) != table.size() || std::fclose(out) != 0) {
    std::perror("cp932_table_writer: cannot write the table");
    return 1;
  }
  return 0;
}
