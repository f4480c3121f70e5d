// Reading and searching the bytes that the profiles scan: the document, or the
// inflated data of one compressed stream.
//
// Every position at or past the end reads as zero. No literal that a profile
// looks for holds a zero byte, so a literal never matches across the end, and
// a scan that runs off the end simply finds nothing more.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace extract {

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

class ByteSource {
 public:
  explicit ByteSource(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  const unsigned char* data() const { return bytes_.data(); }

  unsigned char At(std::size_t position) const {
    return position < bytes_.size() ? bytes_[position] : 0;
  }

  // True when all bytes of `literal` (which holds no zero byte) stand from
  // `position` on.
  bool Matches(std::size_t position, std::string_view literal) const;

  // The first position at or after `from` where `literal` matches, or
  // kNotFound. `from` may lie past the end.
  std::size_t Find(std::size_t from, std::string_view literal) const;

  // As Find, but jumps with memchr from one occurrence of literal[anchor] to
  // the next and compares the literal around it. For a short literal with a
  // byte that is rare in the bytes searched this beats memmem, whose shifts
  // are bounded by the literal's length.
  std::size_t FindByAnchor(std::size_t from, std::string_view literal, std::size_t anchor) const;

  // The first position at or after `from` holding `byte`, or kNotFound.
  std::size_t FindByte(std::size_t from, unsigned char byte) const;

 private:
  std::span<const unsigned char> bytes_;
};

// Finds the next position that holds any of up to three bytes. It remembers
// where each byte occurs next, so a walk that asks with ever larger positions
// runs one memchr pass per byte over the source instead of testing every
// position against every byte.
class CandidateFinder {
 public:
  static constexpr std::size_t kMaxBytes = 3;

  // `bytes` holds at most kMaxBytes entries.
  CandidateFinder(const ByteSource& source, std::span<const unsigned char> bytes);

  // The first position at or after `from` holding one of the bytes, or
  // kNotFound. Successive calls must not go back: `from` never decreases.
  std::size_t Next(std::size_t from);

 private:
  const ByteSource& source_;
  std::size_t count_ = 0;
  std::array<unsigned char, kMaxBytes> bytes_{};
  // Where each byte was found by its last search; kNotFound once it occurs no
  // more. A search is repeated only when `from` has passed the known place.
  std::array<std::size_t, kMaxBytes> next_{};
  std::array<bool, kMaxBytes> searched_{};
};

}  // namespace extract
