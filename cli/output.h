// What kestrune-cli writes: texts and names on stdout, messages on stderr.
//
// Inside, texts are CP932; they leave as UTF-8, or as the CP932 bytes
// themselves with --raw. Every line the command line prints is one record:
// a control byte of a name (0x01..0x1F, 0x7F, tab and line feed included) is
// written as \xNN.
#pragma once

#include <string>
#include <string_view>

#include "extract/extract.h"

namespace cli {

enum class Encoding { kUtf8, kRaw };

// The CP932 text as written out: converted to UTF-8, or unchanged.
std::string ForOutput(std::string_view cp932, Encoding encoding);

// Every control byte 0x01..0x1F and 0x7F as \xNN (upper-case digits).
std::string EscapeControlBytes(std::string_view bytes);

// "CURRENT<TAB>NEW\n", both parts already in the output encoding.
void PrintNamePair(std::string_view current, std::string_view new_name);

// One line of stdout: the name (already in the output encoding) escaped.
void PrintName(std::string_view name);

// A message as the window would show it, on stderr as one line
// "CAPTION: TEXT" in UTF-8. A line feed inside the text is written as the
// two characters \n and other control bytes as \xNN, so the message stays
// one line.
void PrintMessageUtf8(std::string_view caption, std::string_view text);

// The same for a message whose caption and text are CP932 (the engine's).
void PrintMessage(const extract::Message& cp932_message);

// A remark of the program itself on stderr: "kestrune-cli: TEXT".
void PrintNotice(std::string_view text);

}  // namespace cli
