// The output area of one compressed stream: 2 x capacity + 1 bytes that take
// the inflated data. It holds at most 2 x capacity data bytes; what would go
// beyond is dropped while inflating goes on. The bytes past the inflated data
// read as zero through Data(), which covers the inflated data only, so nothing
// past them is ever touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace extract {

class OutputArea {
 public:
  using Allocator = void* (*)(std::size_t bytes);

  OutputArea() = default;
  OutputArea(const OutputArea&) = delete;
  OutputArea& operator=(const OutputArea&) = delete;
  ~OutputArea() { Release(); }

  // Takes 2 x capacity_bytes + 1 bytes from `allocate` (counted in 64 bits:
  // 8 GiB for the largest capacity). False when that fails.
  bool Allocate(std::uint32_t capacity_bytes, Allocator allocate);
  void Release();
  bool allocated() const { return bytes_ != nullptr; }
  // Empties the area for the next stream; the allocation stays.
  void Clear() { filled_ = 0; }

  // Copies `bytes` to the area at `offset`, dropping what lies past the data
  // limit.
  void Append(std::span<const unsigned char> bytes, std::uint64_t offset);

  // The `count` area bytes from `offset` on, for zlib to write into in place,
  // when they lie wholly below the data limit; null otherwise.
  unsigned char* WindowAt(std::uint64_t offset, std::size_t count);
  // Records that `count` bytes from `offset` on were written in place.
  void Keep(std::uint64_t offset, std::size_t count);

  // The inflated data kept so far.
  std::span<const unsigned char> Data() const { return {bytes_, filled_}; }
  // 2 x capacity: the bound of the output-area hex-string variant.
  std::size_t data_limit() const { return data_limit_; }

 private:
  unsigned char* bytes_ = nullptr;
  std::size_t data_limit_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace extract
