/*
 * Reads settings as text, turns that text into numbers, and writes the whole file back. ReadKey
 * fetches one value through files::ReadProfileValue; ParseInteger and ParseUnsigned share
 * ParseDecimal, which collects sign and magnitude apart, so each can apply its own range rule. For
 * writing, FormatSettingsFile builds all the bytes in memory and WriteSettingsFile puts them out
 * in one call.
 */
#include "settings/settings.h"

#include <climits>
#include <cstdio>

#include "files/file_system.h"
#include "settings/profile_reader.h"

namespace settings {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads an optional sign and decimal digits; the magnitude saturates at
// `limit`. Returns whether the number was negative. The number ends at the
// first other byte, a zero byte included, as in a zero-terminated text.
bool ParseDecimal(std::string_view text, std::uint64_t limit, std::uint64_t& magnitude, bool& overflow) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  magnitude = 0;
  overflow = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[at] - '0');
    // Clamping at each digit keeps the product far below the 64-bit range for the limits used
    // here, however long the number is. Once at the limit, a further digit exceeds it again, so
    // the magnitude stays there.
    if (magnitude > limit) {
      overflow = true;
      magnitude = limit;
    }
  }
  return negative;
}

}  // namespace

std::string SettingsPath(std::string_view cp932_program_dir) {
  return std::string(cp932_program_dir) + "\\" + kFileName;
}

bool ReadKey(std::string_view cp932_path, const Key& key, std::string& value) {
  // On a false return, value holds the absent marker, so callers need to check the result before
  // using it.
  value = files::ReadProfileValue(cp932_path, kSection, key.name, kAbsent, key.capacity);
  return value != kAbsent;
}

int ParseInteger(std::string_view text) {
  std::uint64_t magnitude;
  bool overflow;
  // The limit is one above INT_MAX because INT_MIN has that magnitude: "-2147483648" gives INT_MIN
  // without negating a number int cannot hold, and "2147483648" gives INT_MAX.
  const bool negative = ParseDecimal(text, static_cast<std::uint64_t>(INT_MAX) + 1, magnitude, overflow);
  if (negative) return magnitude > static_cast<std::uint64_t>(INT_MAX) ? INT_MIN : -static_cast<int>(magnitude);
  return magnitude > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(magnitude);
}

std::uint32_t ParseUnsigned(std::string_view text) {
  std::uint64_t magnitude;
  bool overflow;
  const bool negative = ParseDecimal(text, UINT32_MAX, magnitude, overflow);
  // Overflow is tested before the sign, so "-4294967296" gives 4294967295, while "-2" wraps to
  // 4294967294.
  if (overflow) return UINT32_MAX;
  const std::uint32_t value = static_cast<std::uint32_t>(magnitude);
  return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

std::uint32_t ParseTimeout(std::string_view text, std::uint32_t fallback) {
  const int seconds = ParseInteger(text);
  return seconds > 0 ? static_cast<std::uint32_t>(seconds) : fallback;
}

std::string FormatSettingsFile(std::string_view target_folder, int scanner, std::uint32_t buffer,
                               int add_newline, std::optional<std::uint32_t> timeout,
                               std::optional<std::uint32_t> document_timeout,
                               std::optional<WindowSize> window_size) {
  // The folder is written up to its first zero byte, as "%s" writes it.
  const std::string_view folder = target_folder.substr(0, target_folder.find('\0'));
  std::string bytes = "[CONFIG]\r\nTARGET_FOLDER=";
  bytes += folder;
  bytes += "\r\nSCANNER=" + std::to_string(scanner);
  // A buffer of 3000000000 is written as -1294967296, which ParseUnsigned turns back into
  // 3000000000.
  bytes += "\r\nBUFFER=" + std::to_string(static_cast<std::int32_t>(buffer));
  bytes += "\r\nADD_NEWLINE=" + std::to_string(add_newline);
  // Each optional line brings its own CR LF in front, so the file ends without one whichever of
  // them are present.
  if (timeout) bytes += "\r\n" + std::string(kTimeout.name) + "=" + std::to_string(*timeout);
  if (document_timeout) {
    bytes += "\r\n" + std::string(kDocumentTimeout.name) + "=" + std::to_string(*document_timeout);
  }
  if (window_size) {
    bytes += "\r\n" + std::string(kWindowWidth.name) + "=" + std::to_string(window_size->width);
    bytes += "\r\n" + std::string(kWindowHeight.name) + "=" + std::to_string(window_size->height);
  }
  return bytes;
}

bool WriteSettingsFile(std::string_view cp932_path, std::string_view target_folder, int scanner,
                       std::uint32_t buffer, int add_newline, std::optional<std::uint32_t> timeout,
                       std::optional<std::uint32_t> document_timeout,
                       std::optional<WindowSize> window_size) {
  std::FILE* file = files::OpenFile(cp932_path, "wt");
  if (!file) return false;
  const std::string bytes = FormatSettingsFile(target_folder, scanner, buffer, add_newline, timeout, document_timeout, window_size);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only when flushed there.
  return std::fclose(file) == 0 && written;
}

}  // namespace settings
