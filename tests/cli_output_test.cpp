// How kestrune-cli writes a name so that its line stays one record and reads
// back to the name's bytes: UTF-8 output escapes control bytes, bytes outside
// valid UTF-8 and the backslash; --raw escapes the control bytes only.
#include <gtest/gtest.h>

#include <string>

#include "cli/output.h"

namespace {

using cli::Encoding;

struct EscapeCase {
  const char* what;
  std::string name;
  std::string utf8;  // as written in UTF-8 mode
  std::string raw;   // as written with --raw
};

TEST(CliOutputTest, EscapesNamesForTheirEncoding) {
  const EscapeCase rows[] = {
      {"plain", "a.pdf", "a.pdf", "a.pdf"},
      {"UTF-8 of one to four bytes", "\xC3\xA9\xE5\xA0\xB1\xF0\x9F\x98\x80",
       "\xC3\xA9\xE5\xA0\xB1\xF0\x9F\x98\x80", "\xC3\xA9\xE5\xA0\xB1\xF0\x9F\x98\x80"},
      {"control bytes", "a\tb\nc\x1F\x7F", "a\\x09b\\x0Ac\\x1F\\x7F", "a\\x09b\\x0Ac\\x1F\\x7F"},
      {"backslash", "a\\x09", "a\\\\x09", "a\\x09"},
      // 表 in Shift_JIS: its second byte is a backslash.
      {"Shift_JIS with 0x5C", "\x95\x5C.pdf", "\\x95\\\\.pdf", "\x95\x5C.pdf"},
      {"lone continuation and invalid leads", "\x80\xC0\xC1\xF5\xFF", "\\x80\\xC0\\xC1\\xF5\\xFF",
       "\x80\xC0\xC1\xF5\xFF"},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF", "\xC0\xAF"},
      {"overlong three bytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\xF4\x90\x80\x80"},
      {"cut sequence before ASCII", "\xE3\x81" "a", "\\xE3\\x81a", "\xE3\x81" "a"},
      {"cut sequence at the end", "a\xF0\x9F\x98", "a\\xF0\\x9F\\x98", "a\xF0\x9F\x98"},
  };
  for (const EscapeCase& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(cli::EscapeName(row.name, Encoding::kUtf8), row.utf8);
    EXPECT_EQ(cli::EscapeName(row.name, Encoding::kRaw), row.raw);
  }
}

}  // namespace
