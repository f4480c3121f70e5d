/*
 * Builds each record or message as one escaped string, then hands it to a stream in a single
 * write. Names go through AppendEscapedName, which follows the output encoding; paths and message
 * texts go through AppendEscapedUtf8, which expects UTF-8, so engine messages in CP932 are
 * converted first. Results go straight to stdout and may wait in its buffer, while messages pass
 * through WriteMessageLine, which flushes both streams. Nothing is kept between calls except what
 * the C streams hold.
 */
#include "cli/output.h"

#include <cstdio>

#include "encoding/cp932.h"

namespace cli {
namespace {

bool IsControlByte(unsigned char byte) { return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F; }

void AppendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  // High half first and always two digits, so a digit that follows in the name cannot be read as
  // part of the escape: 0x1B gives \x1B.
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// The length of the well-formed UTF-8 sequence that starts at `at` (1..4),
// or 0 when the byte there does not start one: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Only the second byte's range depends on the lead byte; later bytes are always 0x80..0xBF.
  unsigned char second_low = 0x80, second_high = 0xBF;
  // 0xC0 and 0xC1 are left out: they could only start overlong forms of characters below U+0080.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 followed by less than A0 would encode a character below U+0800, which fits in two bytes.
    if (lead == 0xE0) second_low = 0xA0;
    // ED A0 would already be U+D800, the first surrogate.
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 followed by less than 90 would encode a character below U+10000, which fits in three
    // bytes.
    if (lead == 0xF0) second_low = 0x90;
    // F4 90 would be U+110000, one past the last code point.
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed. The subtraction cannot wrap, as
  // callers keep `at` below the size.
  if (bytes.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[at + i]);
    const unsigned char low = i == 1 ? second_low : 0x80;
    const unsigned char high = i == 1 ? second_high : 0xBF;
    if (byte < low || byte > high) return 0;
  }
  return length;
}

// Names double the backslash so they can be read back: the four typed characters \x09 print as
// \\x09, a real tab as \x09. Messages are only read by people and keep it.
enum class Backslash { kKeep, kDouble };

// Control bytes and bytes outside valid UTF-8 as \xNN; a line feed as \n
// when `line_feed_as_n`.
void AppendEscapedUtf8(std::string& out, std::string_view bytes, Backslash backslash, bool line_feed_as_n) {
  for (std::size_t at = 0; at < bytes.size();) {
    const unsigned char byte = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = Utf8SequenceLength(bytes, at);
    if (length == 0) {
      // Only the one byte is consumed, so reading resumes at the next: E3 81 41 comes out as
      // \xE3\x81A, the A intact.
      AppendHexEscape(out, byte);
      ++at;
      continue;
    }
    // Must come before the control byte test, which would also match a line feed and write \x0A.
    if (byte == '\n' && line_feed_as_n) {
      out += "\\n";
    } else if (IsControlByte(byte)) {
      AppendHexEscape(out, byte);
    } else if (byte == '\\' && backslash == Backslash::kDouble) {
      out += "\\\\";
    } else {
      out.append(bytes, at, length);
    }
    at += length;
  }
}

void AppendEscapedName(std::string& out, std::string_view name, Encoding encoding) {
  if (encoding == Encoding::kUtf8) {
    AppendEscapedUtf8(out, name, Backslash::kDouble, false);
    return;
  }
  // Going byte by byte does not break double-byte characters: a CP932 second byte is never below
  // 0x40 nor 0x7F, so no half of one is taken for a control byte.
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (IsControlByte(byte)) {
      AppendHexEscape(out, byte);
    } else {
      out += c;
    }
  }
}

void Write(std::FILE* stream, std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream); }

// `line` (without its line feed) on stderr.
void WriteMessageLine(std::string line) {
  line += '\n';
  // Messages and the lines on stdout interleave in the order they were made
  // when both go to one terminal or file.
  std::fflush(stdout);
  Write(stderr, line);
  // A message is seen when it is made, also where stderr is a file that the
  // runtime buffers (Windows) and the program runs for long (watch).
  std::fflush(stderr);
}

void AppendMessage(std::string& line, std::string_view caption, std::string_view text) {
  AppendEscapedUtf8(line, caption, Backslash::kKeep, true);
  line += ": ";
  AppendEscapedUtf8(line, text, Backslash::kKeep, true);
}

}  // namespace

std::string ForOutput(std::string_view cp932, Encoding encoding) {
  if (encoding == Encoding::kRaw) return std::string(cp932);
  return encoding::Cp932ToUtf8(cp932).text;
}

std::string EscapeName(std::string_view name, Encoding encoding) {
  std::string out;
  out.reserve(name.size());
  AppendEscapedName(out, name, encoding);
  return out;
}

void PrintNamePair(std::string_view current, std::string_view new_name, Encoding encoding) {
  std::string line = EscapeName(current, encoding);
  // The tab separates the names without doubt, since a tab inside either one is written as \x09.
  line += '\t';
  AppendEscapedName(line, new_name, encoding);
  line += '\n';
  Write(stdout, line);
}

std::string EscapePath(std::string_view native_path) {
  std::string out;
#ifdef _WIN32
  AppendEscapedUtf8(out, native_path, Backslash::kKeep, false);
#else
  // Elsewhere a backslash may be part of a file name, so it is doubled to keep the path readable
  // back.
  AppendEscapedUtf8(out, native_path, Backslash::kDouble, false);
#endif
  return out;
}

void PrintPathPair(std::string_view from, std::string_view to) {
  Write(stdout, EscapePath(from) + '\t' + EscapePath(to) + '\n');
}

void PrintPathMessageUtf8(std::string_view native_path, std::string_view caption, std::string_view text) {
  std::string line = EscapePath(native_path);
  line += ": ";
  AppendMessage(line, caption, text);
  WriteMessageLine(std::move(line));
}

void PrintPathLineUtf8(std::string_view native_path, std::string_view text) {
  std::string line = EscapePath(native_path);
  line += ": ";
  AppendEscapedUtf8(line, text, Backslash::kKeep, true);
  WriteMessageLine(std::move(line));
}

void PrintName(std::string_view name, Encoding encoding) {
  std::string line = EscapeName(name, encoding);
  line += '\n';
  Write(stdout, line);
}

void PrintMessageUtf8(std::string_view caption, std::string_view text) {
  std::string line;
  AppendMessage(line, caption, text);
  WriteMessageLine(std::move(line));
}

void PrintMessage(const extract::Message& cp932_message) {
  // Converted before escaping; raw CP932 double-byte characters would mostly fail the UTF-8 check
  // and come out as \xNN.
  PrintMessageUtf8(encoding::Cp932ToUtf8(cp932_message.caption).text,
                   encoding::Cp932ToUtf8(cp932_message.text).text);
}

void PrintDocumentMessageUtf8(std::string_view name, Encoding encoding, std::string_view caption,
                              std::string_view text) {
  // The name is escaped by its own encoding, the rest as UTF-8, so with kRaw the line starts with
  // CP932 bytes.
  std::string line = EscapeName(name, encoding);
  line += ": ";
  AppendMessage(line, caption, text);
  WriteMessageLine(std::move(line));
}

void PrintDocumentMessage(std::string_view name, Encoding encoding, const extract::Message& cp932_message) {
  PrintDocumentMessageUtf8(name, encoding, encoding::Cp932ToUtf8(cp932_message.caption).text,
                           encoding::Cp932ToUtf8(cp932_message.text).text);
}

void PrintLineUtf8(std::string_view text) {
  std::string line;
  AppendEscapedUtf8(line, text, Backslash::kKeep, true);
  WriteMessageLine(std::move(line));
}

void PrintDocumentLineUtf8(std::string_view name, Encoding encoding, std::string_view text) {
  std::string line = EscapeName(name, encoding);
  line += ": ";
  AppendEscapedUtf8(line, text, Backslash::kKeep, true);
  WriteMessageLine(std::move(line));
}

void PrintNotice(std::string_view text) {
  std::string line = "kestrune-cli: ";
  AppendEscapedUtf8(line, text, Backslash::kKeep, true);
  WriteMessageLine(std::move(line));
}

}  // namespace cli
