#include "encoding/cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932, BackslashAndDoubleByteSecondBytesRoundTrip) {
  // ソ and 表 have 0x5C as their second byte; the lone backslash must stay a
  // backslash (not a yen sign) in both directions.
  const std::string utf8 = "ソ表\\";
  const encoding::Conversion sjis = encoding::Utf8ToCp932(utf8);
  EXPECT_TRUE(sjis.exact);
  EXPECT_EQ(sjis.text, std::string("\x83\x5C\x95\x5C\x5C"));
  EXPECT_EQ(encoding::Cp932ToUtf8(sjis.text).text, utf8);
}

TEST(Cp932, CharactersWithoutFormBecomeQuestionMarks) {
  const encoding::Conversion emoji = encoding::Utf8ToCp932("a\xF0\x9F\x98\x80" "b");
  EXPECT_FALSE(emoji.exact);
  EXPECT_EQ(emoji.text, "a?b");

  const encoding::Conversion broken = encoding::Cp932ToUtf8("x\xFF" "y");
  EXPECT_FALSE(broken.exact);
  EXPECT_EQ(broken.text, "x?y");
}

}  // namespace
