/*
 * Converts between CP932 and UTF-16 by way of UTF-8, chaining the encoding module's two
 * conversions.
 */
#include "ui/win32/native_text.h"

#include "encoding/cp932.h"

namespace ui::win32 {

std::wstring WideFromCp932(std::string_view cp932) { return WideFromUtf8(encoding::Cp932ToUtf8(cp932).text); }

std::string Cp932FromWide(std::wstring_view wide) { return encoding::Utf8ToCp932(Utf8FromWide(wide)).text; }

}  // namespace ui::win32
