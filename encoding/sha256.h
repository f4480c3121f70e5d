// SHA-256 of a byte string: the names of the recognition cache's entries
// (ocr_cache/ocr_cache.h) and the document part of their keys, and the
// digest of a file kestrune wrote, which the journal keeps (journal/journal.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace encoding {

class Sha256 {
 public:
  Sha256();
  void Update(std::span<const unsigned char> bytes);
  void Update(std::string_view bytes) {
    Update(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  }
  // The digest; the object is spent afterwards.
  std::array<unsigned char, 32> Finish();

 private:
  void Block(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> pending_{};
  std::size_t pending_bytes_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// Lower-case hex digits of a digest.
std::string Hex(const std::array<unsigned char, 32>& digest);

// Lower-case hex digits of the digest of `bytes`.
std::string Sha256Hex(std::string_view bytes);
std::string Sha256Hex(std::span<const unsigned char> bytes);

}  // namespace encoding
