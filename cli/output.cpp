#include "cli/output.h"

#include <cstdio>

#include "encoding/cp932.h"

namespace cli {
namespace {

bool IsControlByte(unsigned char byte) { return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F; }

void AppendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

void Write(std::FILE* stream, std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream); }

}  // namespace

std::string ForOutput(std::string_view cp932, Encoding encoding) {
  if (encoding == Encoding::kRaw) return std::string(cp932);
  return encoding::Cp932ToUtf8(cp932).text;
}

std::string EscapeControlBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (IsControlByte(byte)) {
      AppendHexEscape(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

void PrintNamePair(std::string_view current, std::string_view new_name) {
  std::string line = EscapeControlBytes(current);
  line += '\t';
  line += EscapeControlBytes(new_name);
  line += '\n';
  Write(stdout, line);
}

void PrintName(std::string_view name) {
  std::string line = EscapeControlBytes(name);
  line += '\n';
  Write(stdout, line);
}

namespace {

// The text of a message line: a line feed as \n, other control bytes as \xNN.
void AppendMessageText(std::string& line, std::string_view text) {
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\\n";
    } else if (IsControlByte(byte)) {
      AppendHexEscape(line, byte);
    } else {
      line += c;
    }
  }
}

void WriteMessageLine(std::string line) {
  line += '\n';
  // Messages and the lines on stdout interleave in the order they were made
  // when both go to one terminal or file.
  std::fflush(stdout);
  Write(stderr, line);
}

}  // namespace

void PrintMessageUtf8(std::string_view caption, std::string_view text) {
  std::string line = EscapeControlBytes(caption);
  line += ": ";
  AppendMessageText(line, text);
  WriteMessageLine(std::move(line));
}

void PrintMessage(const extract::Message& cp932_message) {
  PrintMessageUtf8(encoding::Cp932ToUtf8(cp932_message.caption).text,
                   encoding::Cp932ToUtf8(cp932_message.text).text);
}

void PrintNotice(std::string_view text) {
  std::string line = "kestrune-cli: ";
  AppendMessageText(line, text);
  WriteMessageLine(std::move(line));
}

}  // namespace cli
