// The conversions through iconv "CP932" (glibc).
#include "encoding/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace encoding {
namespace {

struct IconvCloser {
  void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};

// One iconv descriptor per call keeps the functions re-entrant; opening one
// costs a few microseconds, small beside the file work around every call.
Conversion Convert(const char* to, const char* from, std::string_view input) {
  Conversion result;
  iconv_t raw = iconv_open(to, from);
  if (raw == reinterpret_cast<iconv_t>(-1)) {
    result.exact = false;
    result.text.assign(input);
    return result;
  }
  std::unique_ptr<void, IconvCloser> handle(raw);

  result.text.reserve(input.size() * 3 / 2 + 4);
  char* in = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    size_t rc = iconv(raw, &in, &in_left, &out, &out_left);
    result.text.append(buffer, out - buffer);
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one input byte cannot be converted (or a sequence is
    // cut off at the end). Replace it and go on with the next byte.
    result.exact = false;
    result.text.push_back('?');
    ++in;
    --in_left;
    if (errno == EILSEQ && std::string_view(from) == "UTF-8") {
      // Skip the continuation bytes of the rejected UTF-8 character so that
      // one character gives one '?'.
      while (in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
        ++in;
        --in_left;
      }
    }
  }
  return result;
}

}  // namespace

Conversion Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

Conversion Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

bool IsValidUtf8(std::string_view bytes) { return Convert("UTF-16LE", "UTF-8", bytes).exact; }

}  // namespace encoding
