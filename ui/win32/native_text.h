// Text at the Win32 API: the native files turn the framework's CP932 texts
// and the UTF-8 paths and template strings into UTF-16 here, and back. Only
// standard types, so this header is as neutral as native_interface.h; only
// the native files use it.
#pragma once

#include <string>
#include <string_view>

namespace ui::win32 {

// Code page 932 (MultiByteToWideChar(932)).
std::wstring WideFromCp932(std::string_view cp932);
// Characters without a CP932 form become '?'.
std::string Cp932FromWide(std::wstring_view wide);

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace ui::win32
