// Text at the Win32 API: the native files turn the framework's CP932 texts
// and the UTF-8 paths and template strings into UTF-16 here, and back,
// through the program's one conversion module (encoding/). Only standard
// types, so this header is as neutral as native_interface.h.
#pragma once

#include <string>
#include <string_view>

#include "encoding/wide.h"

namespace ui::win32 {

// Bytes that form no CP932 character become '?'.
std::wstring WideFromCp932(std::string_view cp932);
// Characters without a CP932 form become '?'.
std::string Cp932FromWide(std::wstring_view wide);

using encoding::Utf8FromWide;
using encoding::WideFromUtf8;

}  // namespace ui::win32
