// The settings file kestrune.ini: one section, eight keys, each declared once
// here with its default and the capacity it is read with. The window reads
// it key by key at start and writes it whole when it closes; the command line
// reads the same keys with the same rules. TIMEOUT and DOCUMENT_TIMEOUT are
// written back only when the file read had them (WINDOW_WIDTH and
// WINDOW_HEIGHT also once the user changed the window's size), so that a
// file without them keeps its exact bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

inline constexpr const char* kFileName = "kestrune.ini";
inline constexpr const char* kSection = "CONFIG";
// Passed as the default of every key: a key is absent when the reader
// returns exactly this text.
inline constexpr const char* kAbsent = "ERR";

struct Key {
  const char* name;
  int capacity;  // bytes of the reader's buffer, terminator included
};
inline constexpr Key kTargetFolder{"TARGET_FOLDER", 260};
inline constexpr Key kScanner{"SCANNER", 256};
inline constexpr Key kBuffer{"BUFFER", 256};
inline constexpr Key kAddNewline{"ADD_NEWLINE", 256};
// Seconds the general text row may take over one document.
inline constexpr Key kTimeout{"TIMEOUT", 256};
// Seconds the recognition row may take over one whole document (TIMEOUT
// bounds each of its pages).
inline constexpr Key kDocumentTimeout{"DOCUMENT_TIMEOUT", 256};
// The main window's client size in pixels, kept once the user changed it.
inline constexpr Key kWindowWidth{"WINDOW_WIDTH", 256};
inline constexpr Key kWindowHeight{"WINDOW_HEIGHT", 256};

struct WindowSize {
  long width;
  long height;
};

// The values of a first start, when the file or a key is missing.
inline constexpr int kDefaultScanner = 0;
inline constexpr std::uint32_t kDefaultBuffer = 1048576;
inline constexpr int kDefaultAddNewline = 1;
inline constexpr std::uint32_t kDefaultTimeout = 20;
inline constexpr std::uint32_t kDefaultDocumentTimeout = 180;

// The path of the settings file in the program directory ("%s\\%s").
std::string SettingsPath(std::string_view cp932_program_dir);

// Reads one key; true and the value when it is present (not "ERR").
bool ReadKey(std::string_view cp932_path, const Key& key, std::string& value);

// atoi: blanks, an optional sign, decimal digits up to the first other
// character; no digits give 0; out of range saturates.
int ParseInteger(std::string_view text);
// strtoul with base 10 on a 32-bit unsigned long: a minus sign negates
// modulo 2^32, a number above 4294967295 gives 4294967295, no digits 0.
std::uint32_t ParseUnsigned(std::string_view text);
// TIMEOUT (DOCUMENT_TIMEOUT): ParseInteger's number when it is positive,
// else `fallback`.
std::uint32_t ParseTimeout(std::string_view text, std::uint32_t fallback = kDefaultTimeout);

// The file's exact bytes: five lines, CR LF after the first four and nothing
// after the ADD_NEWLINE value; BUFFER written as a signed 32-bit number. With
// a timeout, a sixth line TIMEOUT after a CR LF, and nothing after it; with a
// document timeout, DOCUMENT_TIMEOUT the same way after that; with a window
// size, WINDOW_WIDTH and WINDOW_HEIGHT after those.
std::string FormatSettingsFile(std::string_view target_folder, int scanner, std::uint32_t buffer,
                               int add_newline, std::optional<std::uint32_t> timeout,
                               std::optional<std::uint32_t> document_timeout = std::nullopt,
                               std::optional<WindowSize> window_size = std::nullopt);

// Creates or truncates the file and writes it. False when it cannot be
// written.
bool WriteSettingsFile(std::string_view cp932_path, std::string_view target_folder, int scanner,
                       std::uint32_t buffer, int add_newline, std::optional<std::uint32_t> timeout,
                       std::optional<std::uint32_t> document_timeout = std::nullopt,
                       std::optional<WindowSize> window_size = std::nullopt);

}  // namespace settings
