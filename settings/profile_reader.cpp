/*
 * Looks up one value in a text of sections and key=value lines. ReadProfileValue loads the whole
 * file, passes its bytes to FindProfileValue and cuts the result, found or default, to the
 * caller's capacity. The search goes line by line, with one flag telling whether the current
 * section is the wanted one.
 */
#include "settings/profile_reader.h"

#include <cstdio>

#include "files/file_system.h"

namespace files {
namespace {

// The carriage return counts as a blank, so Trim also drops what a CR LF line end leaves after the
// split at the line feed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key) {
  bool in_section = false;
  size_t start = 0;
  while (start <= content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = Trim(content.substr(start, end - start));
    // When no line feed is left, start becomes size + 1 and ends the loop, so a last line without
    // a line end is still read.
    start = end + 1;

    if (!line.empty() && line.front() == '[') {
      const size_t close = line.find(']');
      const std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      in_section = EqualsIgnoringCase(name, section);
      continue;
    }
    if (!in_section) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!EqualsIgnoringCase(Trim(line.substr(0, equals)), key)) continue;
    std::string_view value = Trim(line.substr(equals + 1));
    // Blanks inside the quotes survive, since trimming came before; the size check keeps a lone
    // quote from matching itself.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return std::nullopt;
}

std::string ReadProfileValue(std::string_view cp932_path, std::string_view section, std::string_view key,
                             std::string_view default_value, int capacity) {
  std::string value(default_value);
  if (std::FILE* file = OpenFile(cp932_path, "rt")) {
    std::string content;
    if (ReadAll(file, content)) {
      if (std::optional<std::string> found = FindProfileValue(content, section, key)) value = *found;
    }
    std::fclose(file);
  }
  if (capacity <= 0) return std::string();
  if (value.size() > static_cast<size_t>(capacity - 1)) value.resize(static_cast<size_t>(capacity - 1));
  return value;
}

}  // namespace files
