#include "extract/byte_source.h"

#include <algorithm>
#include <cstring>

namespace extract {

bool ByteSource::Matches(std::size_t position, std::string_view literal) const {
  // Past the end the bytes are zero and the literal holds none, so a literal
  // that does not fit wholly before the end cannot match.
  if (position >= bytes_.size() || bytes_.size() - position < literal.size()) return false;
  return std::memcmp(bytes_.data() + position, literal.data(), literal.size()) == 0;
}

std::size_t ByteSource::Find(std::size_t from, std::string_view literal) const {
  if (from >= bytes_.size() || literal.empty()) return kNotFound;
  const std::string_view haystack(reinterpret_cast<const char*>(bytes_.data()) + from,
                                  bytes_.size() - from);
#if defined(__GLIBC__) || defined(__APPLE__) || defined(__FreeBSD__)
  // memmem jumps over the image streams far faster than a first-byte search.
  const void* hit = memmem(haystack.data(), haystack.size(), literal.data(), literal.size());
  if (hit == nullptr) return kNotFound;
  return static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data()) + from;
#else
  const std::size_t hit = haystack.find(literal);
  return hit == std::string_view::npos ? kNotFound : hit + from;
#endif
}

std::size_t ByteSource::FindByAnchor(std::size_t from, std::string_view literal,
                                     std::size_t anchor) const {
  if (from >= bytes_.size() || anchor >= literal.size()) return kNotFound;
  std::size_t search = from + anchor;
  for (;;) {
    const std::size_t hit = FindByte(search, static_cast<unsigned char>(literal[anchor]));
    if (hit == kNotFound) return kNotFound;
    if (Matches(hit - anchor, literal)) return hit - anchor;
    search = hit + 1;
  }
}

std::size_t ByteSource::FindByte(std::size_t from, unsigned char byte) const {
  if (from >= bytes_.size()) return kNotFound;
  const void* hit = std::memchr(bytes_.data() + from, byte, bytes_.size() - from);
  if (hit == nullptr) return kNotFound;
  return static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes_.data());
}

CandidateFinder::CandidateFinder(const ByteSource& source, std::span<const unsigned char> bytes)
    : source_(source), count_(std::min(bytes.size(), kMaxBytes)) {
  std::copy_n(bytes.begin(), count_, bytes_.begin());
}

std::size_t CandidateFinder::Next(std::size_t from) {
  std::size_t first = kNotFound;
  for (std::size_t i = 0; i < count_; ++i) {
    if (!searched_[i] || (next_[i] != kNotFound && next_[i] < from)) {
      next_[i] = source_.FindByte(from, bytes_[i]);
      searched_[i] = true;
    }
    first = std::min(first, next_[i]);
  }
  return first;
}

}  // namespace extract
