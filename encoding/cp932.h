// Conversion between UTF-8 and code page 932 (Shift_JIS as Windows uses it).
//
// Every text inside kestrune is a CP932 byte string; these functions are the
// only place where another encoding is produced or read. On Linux they
// convert with iconv's "CP932" so that the single byte 0x5C stays the
// backslash (the "SHIFT_JIS" table would turn it into a yen sign); on Windows
// with the system's code page 932 and without its best-fit replacements, so
// that a character CP932 lacks is '?' and never a look-alike. The two tables
// differ in one place that matters for names: iconv also writes 81 60 for
// 〜 (U+301C), Windows only for ～ (U+FF5E).
#pragma once

#include <string>
#include <string_view>

namespace encoding {

struct Conversion {
  std::string text;
  // False when some input had no form in the target encoding (or was not
  // valid in the source encoding); such characters were replaced by '?'.
  bool exact = true;
};

// UTF-8 to CP932. Characters without a CP932 form become '?'.
Conversion Utf8ToCp932(std::string_view utf8);

// CP932 to UTF-8. Bytes that do not form a CP932 character become '?'.
Conversion Cp932ToUtf8(std::string_view cp932);

// Whether the bytes are well-formed UTF-8 (file names on Linux need not be).
bool IsValidUtf8(std::string_view bytes);

// Whether a byte starts a double-byte character of code page 932 (0x81..0x9F,
// 0xE0..0xFC); the byte after it is its second byte, whatever its value
// (0x5C, the backslash, among them). Every other byte is a character of its
// own (ASCII or half-width katakana).
inline bool IsDoubleByteFirstByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Shorthand for the program's own literals, which are written in UTF-8 in
// the source and used as CP932 inside: Sjis("確認").
std::string Sjis(std::string_view utf8);

}  // namespace encoding
