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

namespace {

// The literal searched with the library's substring search: memmem where
// the C library has it, whose shifts are bounded by the literal's length.
std::size_t SubstringSearch(std::span<const unsigned char> bytes, std::size_t from, std::string_view literal) {
  const std::string_view haystack(reinterpret_cast<const char*>(bytes.data()) + from, bytes.size() - from);
#if defined(__GLIBC__) || defined(__APPLE__) || defined(__FreeBSD__)
  const void* hit = memmem(haystack.data(), haystack.size(), literal.data(), literal.size());
  if (hit == nullptr) return kNotFound;
  return static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data()) + from;
#else
  const std::size_t hit = haystack.find(literal);
  return hit == std::string_view::npos ? kNotFound : hit + from;
#endif
}

// After this many first bytes that began no match, the search looks at how
// far apart they stood: closer than kDenseFirstBytes on average, and the
// rest of the search is the substring search's.
constexpr std::size_t kMissesPerCheck = 64;
constexpr std::size_t kDenseFirstBytes = 128;

}  // namespace

std::size_t ByteSource::Find(std::size_t from, std::string_view literal) const {
  if (from >= bytes_.size() || literal.empty()) return kNotFound;
  // memchr jumps from one first byte of the literal to the next at the
  // speed of memory, where the image streams that make up most of a scan
  // hold one in some 256 bytes: three to four times faster over them than
  // memmem. Where the first byte comes thick (a run of text, a raw image of
  // that byte) each jump costs a call for a few bytes, and memmem takes
  // over.
  const auto first = static_cast<unsigned char>(literal[0]);
  std::size_t search = from;
  std::size_t misses = 0;
  std::size_t since = from;
  for (;;) {
    const std::size_t hit = FindByte(search, first);
    if (hit == kNotFound) return kNotFound;
    if (Matches(hit, literal)) return hit;
    search = hit + 1;
    if (++misses == kMissesPerCheck) {
      if (search - since < kMissesPerCheck * kDenseFirstBytes) {
        return search >= bytes_.size() ? kNotFound : SubstringSearch(bytes_, search, literal);
      }
      misses = 0;
      since = search;
    }
  }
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
