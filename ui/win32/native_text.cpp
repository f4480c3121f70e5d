#include "ui/win32/native_text.h"

#include <windows.h>

namespace ui::win32 {
namespace {

constexpr UINT kCp932 = 932;

std::wstring ToWide(UINT code_page, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string FromWide(UINT code_page, std::wstring_view wide) {
  if (wide.empty()) return std::string();
  // CP_UTF8 takes no default character; CP932 gets '?', as the ANSI
  // functions of Windows show a character the code page lacks.
  const char* default_char = code_page == CP_UTF8 ? nullptr : "?";
  const int length =
      WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, default_char, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, default_char,
                      nullptr);
  return text;
}

}  // namespace

std::wstring WideFromCp932(std::string_view cp932) { return ToWide(kCp932, cp932); }
std::string Cp932FromWide(std::wstring_view wide) { return FromWide(kCp932, wide); }
std::wstring WideFromUtf8(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string Utf8FromWide(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

}  // namespace ui::win32
