// What kestrune-cli writes: texts and names on stdout, messages on stderr.
//
// Inside, texts are CP932; they leave as UTF-8, or as the CP932 bytes
// themselves with --raw. Every line the command line prints is one record,
// and a name in it reads back to its bytes:
//   - UTF-8: a control byte (0x01..0x1F, 0x7F, tab and line feed included)
//     and a byte that is not part of valid UTF-8 are written \xNN, a
//     backslash is written \\;
//   - --raw: the bytes as they are but for the control bytes, written \xNN.
//     A backslash stays, since 0x5C is often the second byte of a
//     double-byte character there.
// Messages are UTF-8 lines on stderr whatever the encoding.
#pragma once

#include <string>
#include <string_view>

#include "extract/extract.h"

namespace cli {

enum class Encoding { kUtf8, kRaw };

// The CP932 text as written out: converted to UTF-8, or unchanged.
std::string ForOutput(std::string_view cp932, Encoding encoding);

// A name (already in the output encoding) as printed, escaped as above
// (upper-case hex digits).
std::string EscapeName(std::string_view name, Encoding encoding);

// "CURRENT<TAB>NEW\n" on stdout, both names in the output encoding.
void PrintNamePair(std::string_view current, std::string_view new_name, Encoding encoding);

// A full native path (undo prints them) as a name in UTF-8 is written, but
// on Windows a backslash stays as it is: it separates the folders there,
// and no Windows name holds one.
std::string EscapePath(std::string_view native_path);

// "FROM<TAB>TO\n" on stdout, both paths escaped as EscapePath does.
void PrintPathPair(std::string_view from, std::string_view to);

// A message about one file named by its path: "PATH: CAPTION: TEXT".
void PrintPathMessageUtf8(std::string_view native_path, std::string_view caption, std::string_view text);
// "PATH: TEXT" on stderr, without a caption (a failure line that says what
// failed itself).
void PrintPathLineUtf8(std::string_view native_path, std::string_view text);

// One line of stdout: the name (in the output encoding).
void PrintName(std::string_view name, Encoding encoding);

// A message as the window would show it, on stderr as one line
// "CAPTION: TEXT" in UTF-8. A line feed inside the text is written as the
// two characters \n; other control bytes and bytes that are not part of
// valid UTF-8 (a path given on a Linux command line may hold any) as \xNN,
// so the message stays one line of UTF-8. A backslash of the text stays as
// it is: a Windows path reads as it was typed.
void PrintMessageUtf8(std::string_view caption, std::string_view text);

// The same for a message whose caption and text are CP932 (the engine's).
void PrintMessage(const extract::Message& cp932_message);

// A message about one document of a folder run: "NAME: CAPTION: TEXT", the
// name in the output encoding and escaped as EscapeName does.
void PrintDocumentMessageUtf8(std::string_view name, Encoding encoding, std::string_view caption,
                              std::string_view text);
void PrintDocumentMessage(std::string_view name, Encoding encoding, const extract::Message& cp932_message);

// A line of text alone on stderr, escaped as PrintMessageUtf8 escapes.
void PrintLineUtf8(std::string_view text);

// "NAME: TEXT" on stderr, the name as PrintDocumentMessageUtf8 writes it.
void PrintDocumentLineUtf8(std::string_view name, Encoding encoding, std::string_view text);

// A remark of the program itself on stderr: "kestrune-cli: TEXT".
void PrintNotice(std::string_view text);

}  // namespace cli
