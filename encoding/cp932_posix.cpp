// The conversions through iconv "CP932" (glibc).
#include "encoding/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace encoding {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// The descriptors of one thread, one per direction, opened at its first
// conversion in that direction and closed when the thread ends. Opening one
// (parsing the names, looking them up in the module cache, taking the
// module) costs more than converting a file name, and the command line
// converts a few names for every document; per thread, the functions stay
// re-entrant. A descriptor that failed to open is tried again next time.
class Descriptors {
 public:
  Descriptors() = default;
  Descriptors(const Descriptors&) = delete;
  Descriptors& operator=(const Descriptors&) = delete;
  ~Descriptors() {
    for (iconv_t descriptor : open_) {
      if (descriptor != kNoDescriptor) iconv_close(descriptor);
    }
  }

  // The descriptor for direction `index`, in its initial state.
  iconv_t Get(int index, const char* to, const char* from) {
    iconv_t& descriptor = open_[index];
    if (descriptor == kNoDescriptor) {
      descriptor = iconv_open(to, from);
    } else {
      iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }
    return descriptor;
  }

 private:
  iconv_t open_[3] = {kNoDescriptor, kNoDescriptor, kNoDescriptor};
};

enum Direction { kUtf8ToCp932, kCp932ToUtf8, kUtf8ToUtf16 };

Conversion Convert(Direction direction, const char* to, const char* from, std::string_view input) {
  thread_local Descriptors descriptors;
  Conversion result;
  iconv_t raw = descriptors.Get(direction, to, from);
  if (raw == kNoDescriptor) {
    result.exact = false;
    result.text.assign(input);
    return result;
  }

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

Conversion Utf8ToCp932(std::string_view utf8) { return Convert(kUtf8ToCp932, "CP932", "UTF-8", utf8); }

Conversion Cp932ToUtf8(std::string_view cp932) { return Convert(kCp932ToUtf8, "UTF-8", "CP932", cp932); }

bool IsValidUtf8(std::string_view bytes) { return Convert(kUtf8ToUtf16, "UTF-16LE", "UTF-8", bytes).exact; }

}  // namespace encoding
