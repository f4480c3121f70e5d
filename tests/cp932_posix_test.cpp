// The decoding of CP932 on Linux (a table the build writes) against the C
// library's iconv "CP932" itself, converting as the program did before the
// table: every byte and every pair of bytes, each followed by a pair that is
// a character, and random runs of the bytes that make up names and text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

#include "encoding/cp932.h"

namespace {

// iconv from CP932 to UTF-8, a '?' for each byte that begins no character
// and the next byte read afresh; `exact` false when there was one.
class IconvDecoder {
 public:
  IconvDecoder() : descriptor_(iconv_open("UTF-8", "CP932")) {}
  ~IconvDecoder() {
    if (available()) iconv_close(descriptor_);
  }
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;
  bool available() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  encoding::Conversion Decode(std::string_view cp932) const {
    encoding::Conversion result;
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(cp932.data());
    std::size_t in_left = cp932.size();
    while (in_left > 0) {
      char buffer[4096];
      char* out = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t rc = iconv(descriptor_, &in, &in_left, &out, &out_left);
      result.text.append(buffer, static_cast<std::size_t>(out - buffer));
      if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      result.exact = false;
      result.text.push_back('?');
      ++in;
      --in_left;
    }
    return result;
  }

 private:
  iconv_t descriptor_;
};

void ExpectSameAsIconv(const IconvDecoder& iconv_decoder, const std::string& bytes) {
  const encoding::Conversion expected = iconv_decoder.Decode(bytes);
  const encoding::Conversion decoded = encoding::Cp932ToUtf8(bytes);
  ASSERT_EQ(decoded.text, expected.text) << testing::PrintToString(bytes);
  ASSERT_EQ(decoded.exact, expected.exact) << testing::PrintToString(bytes);
}

TEST(Cp932Posix, DecodesAsIconvDoes) {
  const IconvDecoder iconv_decoder;
  if (!iconv_decoder.available()) GTEST_SKIP() << "no iconv CP932 here";
  // 請 in CP932: a pair after each case, read as one character only when
  // the case left no first byte waiting.
  const std::string after = "\x90\xBF";
  for (unsigned first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    ExpectSameAsIconv(iconv_decoder, one);
    ExpectSameAsIconv(iconv_decoder, one + after);
    for (unsigned second = 0; second < 256; ++second) {
      const std::string two = one + static_cast<char>(second);
      ExpectSameAsIconv(iconv_decoder, two);
      ExpectSameAsIconv(iconv_decoder, two + after);
    }
  }
  std::mt19937 random(25);
  for (int run = 0; run < 2000; ++run) {
    std::string bytes(1 + random() % 40, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 4 == 0 ? random() % 128 : 0x80 + random() % 128);
    ExpectSameAsIconv(iconv_decoder, bytes);
  }
}

}  // namespace
