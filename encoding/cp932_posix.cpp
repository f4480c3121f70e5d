// The conversions of glibc's iconv "CP932", with tables that the build
// writes from iconv (cmake/cp932_table_writer.cpp): the same characters
// without loading iconv's module for the code page, which cost every
// process that converted a text a fifth of a millisecond, and a statically
// linked one the loading of a second C library. From CP932 the table alone
// decodes; to CP932, and the check of UTF-8, take well-formed UTF-8 whose
// characters all have CP932 bytes without iconv, and leave the rest (a
// character CP932 lacks, bytes that are not UTF-8) to iconv itself, which
// alone decides where its '?' go.
#include "encoding/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "cp932_tables.h"

namespace encoding {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// The descriptors of one thread, one per direction, opened at its first
// conversion in that direction and closed when the thread ends. Opening one
// (parsing the names, looking them up in the module cache, taking the
// module) costs more than converting a file name, and the command line
// converts a few names for every document; per thread, the functions stay
// re-entrant. A descriptor that failed to open is tried again next time.
class Descriptors {
 public:
  Descriptors() = default;
  Descriptors(const Descriptors&) = delete;
  Descriptors& operator=(const Descriptors&) = delete;
  ~Descriptors() {
    for (iconv_t descriptor : open_) {
      if (descriptor != kNoDescriptor) iconv_close(descriptor);
    }
  }

  // The descriptor for direction `index`, in its initial state.
  iconv_t Get(int index, const char* to, const char* from) {
    iconv_t& descriptor = open_[index];
    if (descriptor == kNoDescriptor) {
      descriptor = iconv_open(to, from);
    } else {
      iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }
    return descriptor;
  }

 private:
  iconv_t open_[2] = {kNoDescriptor, kNoDescriptor};
};

enum Direction { kUtf8ToCp932, kUtf8ToUtf16 };

Conversion Convert(Direction direction, const char* to, const char* from, std::string_view input) {
  thread_local Descriptors descriptors;
  Conversion result;
  iconv_t raw = descriptors.Get(direction, to, from);
  if (raw == kNoDescriptor) {
    result.exact = false;
    result.text.assign(input);
    return result;
  }

  result.text.reserve(input.size() * 3 / 2 + 4);
  char* in = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    size_t rc = iconv(raw, &in, &in_left, &out, &out_left);
    result.text.append(buffer, out - buffer);
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one input byte cannot be converted (or a sequence is
    // cut off at the end). Replace it and go on with the next byte.
    result.exact = false;
    result.text.push_back('?');
    ++in;
    --in_left;
    if (errno == EILSEQ && std::string_view(from) == "UTF-8") {
      // Skip the continuation bytes of the rejected UTF-8 character so that
      // one character gives one '?'.
      while (in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
        ++in;
        --in_left;
      }
    }
  }
  return result;
}

// The next character of well-formed UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF) at `at`, which it moves past it; -1,
// and `at` unchanged, for anything else. Every character that it reads
// iconv reads alike, the same code point.
std::int32_t NextCharacter(std::string_view utf8, std::size_t& at) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(utf8[index]); };
  const unsigned char first = byte(at);
  if (first < 0x80) {
    ++at;
    return first;
  }
  const std::size_t left = utf8.size() - at;
  const auto continuation = [&](std::size_t index) { return (byte(index) & 0xC0) == 0x80; };
  if (first >= 0xC2 && first <= 0xDF && left >= 2 && continuation(at + 1)) {
    const std::int32_t character = ((first & 0x1F) << 6) | (byte(at + 1) & 0x3F);
    at += 2;
    return character;
  }
  if (first >= 0xE0 && first <= 0xEF && left >= 3 && continuation(at + 1) && continuation(at + 2)) {
    const std::int32_t character = ((first & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
    if (character < 0x800 || (character >= 0xD800 && character <= 0xDFFF)) return -1;
    at += 3;
    return character;
  }
  if (first >= 0xF0 && first <= 0xF4 && left >= 4 && continuation(at + 1) && continuation(at + 2) &&
      continuation(at + 3)) {
    const std::int32_t character = ((first & 0x07) << 18) | ((byte(at + 1) & 0x3F) << 12) |
                                   ((byte(at + 2) & 0x3F) << 6) | (byte(at + 3) & 0x3F);
    if (character < 0x10000 || character > 0x10FFFF) return -1;
    at += 4;
    return character;
  }
  return -1;
}

}  // namespace

Conversion Utf8ToCp932(std::string_view utf8) {
  Conversion result;
  result.text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::int32_t character = NextCharacter(utf8, at);
    const std::uint16_t bytes =
        character >= 0 && character <= 0xFFFF ? cp932_table::kEncode[character] : cp932_table::kNoBytes;
    if (bytes == cp932_table::kNoBytes) return Convert(kUtf8ToCp932, "CP932", "UTF-8", utf8);
    if (bytes >= 0x100) result.text.push_back(static_cast<char>(bytes >> 8));
    result.text.push_back(static_cast<char>(bytes & 0xFF));
  }
  return result;
}

Conversion Cp932ToUtf8(std::string_view cp932) {
  using cp932_table::kNone;
  Conversion result;
  result.text.reserve(cp932.size() * 3 / 2 + 4);
  for (std::size_t at = 0; at < cp932.size();) {
    const auto byte = static_cast<unsigned char>(cp932[at]);
    std::uint32_t character = cp932_table::kSingle[byte];
    std::size_t length = 1;
    if (character == kNone && byte >= 0x80 && at + 1 < cp932.size()) {
      const std::uint16_t pair = cp932_table::kPair[byte - 0x80][static_cast<unsigned char>(cp932[at + 1])];
      if (pair != 0) {
        character = pair;
        length = 2;
      }
    }
    at += length;
    // As iconv's conversion goes on: a byte that begins no character is '?',
    // and the next byte is read afresh.
    if (character == kNone) {
      result.exact = false;
      result.text.push_back('?');
    } else if (character < 0x80) {
      result.text.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
      result.text.push_back(static_cast<char>(0xC0 | (character >> 6)));
      result.text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
      // The table holds characters of the first plane only, none of them a
      // surrogate.
      result.text.push_back(static_cast<char>(0xE0 | (character >> 12)));
      result.text.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
      result.text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
  }
  return result;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (NextCharacter(bytes, at) < 0) return Convert(kUtf8ToUtf16, "UTF-16LE", "UTF-8", bytes).exact;
  }
  return true;
}

}  // namespace encoding
