// UTF-8 and UTF-16 on Windows, where the system's file, process and console
// functions take UTF-16 ("wide") text. Only the Windows build has these: on
// Linux the system takes the UTF-8 bytes themselves.
#pragma once

#include <string>
#include <string_view>

namespace encoding {

// UTF-8 to UTF-16. A byte sequence that is not UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace encoding
