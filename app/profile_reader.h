// The reader of settings files made of "[section]" lines and key=value lines,
// with the rules of the Windows profile functions: section and key matched
// without regard to ASCII case, blanks around keys and values dropped, a
// value in matching quotes taken without them, the first match winning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The value of section/key in the file content, or nothing when the section
// or the key is absent. CR LF and LF line ends both work.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

}  // namespace app
