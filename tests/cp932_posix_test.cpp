// The conversions of CP932 on Linux (tables the build writes) against the C
// library's iconv "CP932" itself, converting as the program did before the
// tables: decoding every byte and every pair of bytes, each followed by a
// pair that is a character; encoding every character of the first plane and
// some past it, every string of one or two bytes, and random runs of
// characters and stray bytes; and the check of UTF-8 alike.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

#include "encoding/cp932.h"

namespace {

// iconv from `from` to `to`, a '?' for each character it refuses and the
// rest converted on, as the program's conversions replace them: from CP932
// the next byte read afresh, from UTF-8 past the bytes of a character that
// is not UTF-8 (one '?' for them); `exact` false when there was one.
encoding::Conversion IconvConvert(const char* to, const char* from, std::string_view bytes) {
  encoding::Conversion result;
  const iconv_t descriptor = iconv_open(to, from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "no iconv from " << from << " to " << to << " here";
    return result;
  }
  const bool from_utf8 = std::string_view(from) == "UTF-8";
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char buffer[4096];
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t rc = iconv(descriptor, &in, &in_left, &out, &out_left);
    result.text.append(buffer, static_cast<std::size_t>(out - buffer));
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    const bool skip_continuations = from_utf8 && errno == EILSEQ;
    result.exact = false;
    result.text.push_back('?');
    ++in;
    --in_left;
    while (skip_continuations && in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
      ++in;
      --in_left;
    }
  }
  iconv_close(descriptor);
  return result;
}

bool IconvHasCp932() { return IconvConvert("CP932", "UTF-8", "a").text == "a"; }

void ExpectSameAsIconv(const std::string& bytes) {
  const encoding::Conversion expected = IconvConvert("UTF-8", "CP932", bytes);
  const encoding::Conversion decoded = encoding::Cp932ToUtf8(bytes);
  ASSERT_EQ(decoded.text, expected.text) << testing::PrintToString(bytes);
  ASSERT_EQ(decoded.exact, expected.exact) << testing::PrintToString(bytes);
}

TEST(Cp932Posix, DecodesAsIconvDoes) {
  if (!IconvHasCp932()) GTEST_SKIP() << "no iconv CP932 here";
  // 請 in CP932: a pair after each case, read as one character only when
  // the case left no first byte waiting.
  const std::string after = "\x90\xBF";
  for (unsigned first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    ExpectSameAsIconv(one);
    ExpectSameAsIconv(one + after);
    for (unsigned second = 0; second < 256; ++second) {
      const std::string two = one + static_cast<char>(second);
      ExpectSameAsIconv(two);
      ExpectSameAsIconv(two + after);
    }
  }
  std::mt19937 random(25);
  for (int run = 0; run < 2000; ++run) {
    std::string bytes(1 + random() % 40, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 4 == 0 ? random() % 128 : 0x80 + random() % 128);
    ExpectSameAsIconv(bytes);
  }
}

std::string Utf8(char32_t character) {
  std::string bytes;
  if (character < 0x80) {
    bytes += static_cast<char>(character);
  } else if (character < 0x800) {
    bytes += static_cast<char>(0xC0 | (character >> 6));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    bytes += static_cast<char>(0xE0 | (character >> 12));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (character >> 18));
    bytes += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  }
  return bytes;
}

void ExpectEncodedAsIconv(const std::string& utf8) {
  const encoding::Conversion expected = IconvConvert("CP932", "UTF-8", utf8);
  const encoding::Conversion encoded = encoding::Utf8ToCp932(utf8);
  ASSERT_EQ(encoded.text, expected.text) << testing::PrintToString(utf8);
  ASSERT_EQ(encoded.exact, expected.exact) << testing::PrintToString(utf8);
  ASSERT_EQ(encoding::IsValidUtf8(utf8), IconvConvert("UTF-16LE", "UTF-8", utf8).exact) << testing::PrintToString(utf8);
}

TEST(Cp932Posix, EncodesAsIconvDoes) {
  if (!IconvHasCp932()) GTEST_SKIP() << "no iconv CP932 here";
  // Every character of the first plane (the surrogates' bytes are not
  // UTF-8), alone and between two that are, and every 97th one past it.
  for (char32_t character = 0; character < 0x110000; character += character < 0x10000 ? 1 : 97) {
    const std::string bytes = Utf8(character);
    ExpectEncodedAsIconv(bytes);
    ExpectEncodedAsIconv("a" + bytes + "\xE8\xAB\x8B");
  }
  // Every string of one or two bytes, and stray bytes among characters.
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      ExpectEncodedAsIconv(std::string{static_cast<char>(first), static_cast<char>(second)});
    }
    ExpectEncodedAsIconv(std::string(1, static_cast<char>(first)));
  }
  const std::string pieces[] = {"a", "\xE8\xAB\x8B", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE3\x80\x9C", "\xED\xA0\x80",
                                "\xC0\xAF", "\xE3\x81", "\x80", "\xFF", "\xF4\x90\x80\x80", "\\"};
  std::mt19937 random(25);
  for (int run = 0; run < 3000; ++run) {
    std::string utf8;
    for (std::size_t count = 1 + random() % 12; count > 0; --count) utf8 += pieces[random() % std::size(pieces)];
    ExpectEncodedAsIconv(utf8);
  }
}

}  // namespace
