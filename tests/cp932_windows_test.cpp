// CP932 through code page 932 of Windows: characters without a form of
// their own become one '?' each and make the conversion inexact, also where
// the system would write a look-alike (best fit) in their place.
#include <gtest/gtest.h>

#include <string>

#include "encoding/cp932.h"

namespace {

struct ToCp932Case {
  const char* name;
  std::string utf8;
  std::string cp932;
  bool exact;
};

TEST(Cp932Windows, Utf8ToCp932) {
  const ToCp932Case cases[] = {
      {"ソ and 表 end in 0x5C", "ソ表\\x.pdf", "\x83\x5C\x95\x5C\\x.pdf", true},
      {"half-width katakana", "ｱｲ", "\xB1\xB2", true},
      {"é would be e by best fit", "r\xC3\xA9sum\xC3\xA9", "r?sum?", false},
      // The yen sign by best fit would be 0x5C, a separator in a path.
      {"yen sign would be a backslash", "a\xC2\xA5" "b", "a?b", false},
      {"a character beyond the BMP is one '?'", "a\xF0\x9F\x98\x80" "b", "a?b", false},
      // Windows keeps 81 60 for U+FF5E FULLWIDTH TILDE alone.
      {"wave dash", "\xE3\x80\x9C", "?", false},
      {"fullwidth tilde", "\xEF\xBD\x9E", "\x81\x60", true},
      {"bytes that are not UTF-8", "a\xC3" "b", "a?b", false},
      {"empty", "", "", true},
  };
  for (const ToCp932Case& row : cases) {
    const encoding::Conversion converted = encoding::Utf8ToCp932(row.utf8);
    EXPECT_EQ(converted.text, row.cp932) << row.name;
    EXPECT_EQ(converted.exact, row.exact) << row.name;
  }
}

TEST(Cp932Windows, Cp932ToUtf8) {
  const ToCp932Case cases[] = {
      // Read the other way: utf8 is what the CP932 bytes give.
      {"ソ and 表 end in 0x5C", "ソ表\\", "\x83\x5C\x95\x5C\\", true},
      {"0xFF is no character", "x?y", "x\xFF" "y", false},
      {"a first byte at the end", "a?", "a\x83", false},
      {"a first byte before an ASCII byte", "?\x20" "b", "\x81\x20" "b", false},
  };
  for (const ToCp932Case& row : cases) {
    const encoding::Conversion converted = encoding::Cp932ToUtf8(row.cp932);
    EXPECT_EQ(converted.text, row.utf8) << row.name;
    EXPECT_EQ(converted.exact, row.exact) << row.name;
  }
}

TEST(Cp932Windows, ValidUtf8) {
  EXPECT_TRUE(encoding::IsValidUtf8("ソ表.pdf"));
  EXPECT_TRUE(encoding::IsValidUtf8(""));
  EXPECT_FALSE(encoding::IsValidUtf8("\x83\x5C"));
  EXPECT_FALSE(encoding::IsValidUtf8("\xED\xA0\x80"));  // a surrogate written as UTF-8
}

}  // namespace
