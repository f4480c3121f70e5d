// The reader of settings files made of "[section]" lines and key=value lines,
// with the rules of the Windows profile functions: section and key matched
// without regard to ASCII case, blanks around keys and values dropped, a
// value in matching quotes taken without them, the first match winning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace files {

// The value of section/key in the file content, or nothing when the section
// or the key is absent. CR LF and LF line ends both work.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

// The value of section/key in the settings file at the CP932 path, or
// default_value when the file, the section or the key is missing; cut to
// capacity - 1 bytes (nothing for a capacity of 0 or less), as the Windows
// profile-string reader fills a buffer of that size.
std::string ReadProfileValue(std::string_view cp932_path, std::string_view section, std::string_view key,
                             std::string_view default_value, int capacity);

}  // namespace files
