// Writes the tables that encoding/cp932_posix.cpp converts code page 932
// with: for every byte, and for every pair of bytes whose first is no
// character of its own, the character that the C library's iconv "CP932"
// makes of it, or none; and for every character of the first plane, the
// bytes that iconv makes of it, or none. Converting with them gives iconv's
// output without loading iconv's module for the code page, which cost a
// one-document extraction a fifth of a millisecond (opening the module's
// file, mapping and relocating it), and a statically linked program the
// loading of a second C library, which the module needs.
//
//   cp932_table_writer OUTPUT
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

// What iconv makes of all of `bytes` in one call; false when it refuses
// any of them.
bool Converted(iconv_t descriptor, const std::string& bytes, std::string& out) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char buffer[16];
  char* out_next = buffer;
  std::size_t out_left = sizeof buffer;
  if (iconv(descriptor, &in, &in_left, &out_next, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) {
    return false;
  }
  out.assign(buffer, sizeof buffer - out_left);
  return true;
}

// The one character that iconv makes of all of `bytes`, or kNone.
std::uint32_t Character(iconv_t descriptor, const std::string& bytes) {
  std::string out;
  if (!Converted(descriptor, bytes, out) || out.size() != 4) return kNone;
  const auto byte = [&](std::size_t index) { return static_cast<std::uint32_t>(static_cast<unsigned char>(out[index])); };
  return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

// UTF-8 of a character of the first plane.
std::string Utf8(std::uint32_t character) {
  std::string bytes;
  if (character < 0x80) {
    bytes += static_cast<char>(character);
  } else if (character < 0x800) {
    bytes += static_cast<char>(0xC0 | (character >> 6));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (character >> 12));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  }
  return bytes;
}

// The one or two bytes that iconv makes of all of `utf8` (one byte as its
// value, two as first * 256 + second), 0xFFFF for none, more for more.
std::uint32_t Encoded(iconv_t descriptor, const std::string& utf8) {
  std::string out;
  if (!Converted(descriptor, utf8, out)) return 0xFFFF;
  if (out.size() == 1) return static_cast<unsigned char>(out[0]);
  if (out.size() == 2) return static_cast<unsigned char>(out[0]) * 256u + static_cast<unsigned char>(out[1]);
  return 0x10000;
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
  table += "};\n\n";
  iconv_close(descriptor);

  const iconv_t encoder = iconv_open("CP932", "UTF-8");
  if (encoder == reinterpret_cast<iconv_t>(-1)) {
    std::perror("cp932_table_writer: iconv_open(\"CP932\", \"UTF-8\")");
    return 1;
  }
  table += "inline constexpr std::uint16_t kNoBytes = 0xFFFF;\n\n"
           "// The bytes of each character up to U+FFFF: one byte as its value, two\n"
           "// as first * 256 + second; kNoBytes for none (and for the surrogates).\n"
           "inline constexpr std::uint16_t kEncode[65536] = {\n";
  for (std::uint32_t character = 0; character < 0x10000; ++character) {
    std::uint32_t bytes = 0xFFFF;
    if (character < 0xD800 || character > 0xDFFF) {
      bytes = Encoded(encoder, Utf8(character));
      if (bytes != 0xFFFF && (bytes > 0xFFFF || (bytes >= 0x100 && (bytes >> 8) < 0x81))) {
        std::fprintf(stderr, "cp932_table_writer: U+%X gives bytes the table cannot hold\n", character);
        return 1;
      }
    }
    table += Number("%u,", bytes) + (character % 16 == 15 ? "\n" : "");
  }
  table += "};\n\n}  // namespace encoding::cp932_table\n";
  iconv_close(encoder);

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(table.data(), 1, table.size(), out) != table.size() || std::fclose(out) != 0) {
    std::perror("cp932_table_writer: cannot write the table");
    return 1;
  }
  return 0;
}
