// The conversions through the system's own code page 932
// (MultiByteToWideChar and WideCharToMultiByte), by way of UTF-16.
#include "encoding/cp932.h"

#include <windows.h>

#include <climits>

#include "encoding/wide.h"

namespace encoding {
namespace {

constexpr UINT kCodePage932 = 932;

// The CP932 form of UTF-16 text, appended to `out`; false when some
// character has none (it then became '?'). WC_NO_BEST_FIT_CHARS keeps the
// system from writing a look-alike instead (e for é, 0x5C for the yen sign),
// which would name another file.
bool AppendCp932(std::wstring_view wide, std::string& out) {
  const int size = static_cast<int>(wide.size());
  BOOL used_default = FALSE;
  const int length =
      WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, "?", &used_default);
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(length));
  WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data() + start, length, "?",
                      &used_default);
  return !used_default;
}

// The UTF-16 form of CP932 bytes, appended to `out`; false (and nothing
// appended) when the bytes are not CP932 text throughout.
bool AppendWide(std::string_view cp932, std::wstring& out) {
  const int size = static_cast<int>(cp932.size());
  const int length = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, cp932.data(), size, nullptr, 0);
  if (length <= 0) return false;
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(length));
  MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, cp932.data(), size, out.data() + start, length);
  return true;
}

}  // namespace

Conversion Utf8ToCp932(std::string_view utf8) {
  Conversion result;
  if (utf8.empty()) return result;
  if (utf8.size() > INT_MAX) return {std::string(), false};
  // Bytes that are not UTF-8 come out of the first step as U+FFFD, which
  // CP932 lacks: they become '?' like any character without a form.
  const std::wstring wide = WideFromUtf8(utf8);
  result.exact = IsValidUtf8(utf8);
  std::string whole;
  if (AppendCp932(wide, whole)) {
    result.text = std::move(whole);
    return result;
  }
  // The system writes one '?' per UTF-16 unit, so two for a character
  // beyond the BMP; character by character it is one '?' per character.
  result.exact = false;
  for (size_t start = 0; start < wide.size();) {
    const bool pair = IS_HIGH_SURROGATE(wide[start]) && start + 1 < wide.size() && IS_LOW_SURROGATE(wide[start + 1]);
    const size_t units = pair ? 2 : 1;
    std::string character;
    if (AppendCp932(wide.substr(start, units), character)) {
      result.text += character;
    } else {
      result.text += '?';
    }
    start += units;
  }
  return result;
}

Conversion Cp932ToUtf8(std::string_view cp932) {
  Conversion result;
  if (cp932.empty()) return result;
  if (cp932.size() > INT_MAX) return {std::string(), false};
  std::wstring wide;
  if (!AppendWide(cp932, wide)) {
    // Character by character: a byte that starts no CP932 character becomes
    // '?' and the next byte is read afresh, as the iconv conversion does.
    result.exact = false;
    for (size_t start = 0; start < cp932.size();) {
      const size_t bytes = IsDoubleByteFirstByte(static_cast<unsigned char>(cp932[start])) && start + 1 < cp932.size() ? 2 : 1;
      if (AppendWide(cp932.substr(start, bytes), wide)) {
        start += bytes;
      } else {
        wide += L'?';
        ++start;
      }
    }
  }
  result.text = Utf8FromWide(wide);
  return result;
}

bool IsValidUtf8(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (bytes.size() > INT_MAX) return false;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                             0) > 0;
}

}  // namespace encoding
