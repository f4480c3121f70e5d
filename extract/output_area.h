// The output area of one compressed stream: 2 x capacity + 1 bytes that take
// the inflated data. It holds at most 2 x capacity data bytes; what would go
// beyond is dropped while inflating goes on. The bytes past the inflated data
// read as zero through Data(), which covers the inflated data only, so nothing
// past them is ever touched.
//
// The fast inflater may grow the area's room past the data limit
// (ReserveRoom), to inflate a stream larger than the area whole in one call;
// the data limit, and so what Data() keeps, stays the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace extract {

// Takes `bytes` for a buffer that a thread keeps and fills again and again
// (its output area, its document buffer). On Linux a buffer of a megabyte or
// more is mapped on its own in whole 2 MiB pages, which the system backs
// with huge pages where it can (madvise MADV_HUGEPAGE): filling it the first
// time then costs one page fault for every 2 MiB rather than one for every
// 4 KiB, and neither taking it nor giving it back trims a mapping of
// malloc's. Those faults, and the unmapping (each a flush of every
// processor's address cache that runs one of the program's threads), taken
// by many threads at once, are what made the readers wait for each other in
// the kernel. Given back with FreeKeptBuffer and the same `bytes`; null on
// failure.
void* AllocateKeptBuffer(std::size_t bytes);
void FreeKeptBuffer(void* buffer, std::size_t bytes);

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
  // Whether the area's buffers are AllocateKeptBuffer's (on Linux mapped on
  // their own, so that the pages of a room cost only where written).
  bool kept() const { return allocate_ == &AllocateKeptBuffer; }
  // The capacity the area was allocated for.
  std::uint32_t capacity_bytes() const { return capacity_bytes_; }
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

  // The whole room of the empty area, for one stream inflated in one call:
  // at least data_limit() + 1 bytes, more after ReserveRoom.
  unsigned char* room() { return bytes_; }
  std::size_t room_bytes() const { return room_bytes_; }
  // Makes the room at least `bytes`, taking it from the area's allocator
  // (the old room is given back only once the new one is had). Only for an
  // empty area: nothing is copied. False when the allocation fails; the area
  // is then as it was.
  bool ReserveRoom(std::size_t bytes);
  // Records that a stream of `inflated_bytes` was written into the room from
  // its start: the area keeps the part below the data limit, as the zlib
  // path keeps it.
  void KeepWhole(std::size_t inflated_bytes);

  // The inflated data kept so far.
  std::span<const unsigned char> Data() const { return {bytes_, filled_}; }
  // 2 x capacity: the bound of the output-area hex-string variant.
  std::size_t data_limit() const { return data_limit_; }

 private:
  unsigned char* bytes_ = nullptr;
  std::size_t room_bytes_ = 0;
  std::size_t data_limit_ = 0;
  std::size_t filled_ = 0;
  std::uint32_t capacity_bytes_ = 0;
  Allocator allocate_ = nullptr;  // given back with FreeKeptBuffer when it is AllocateKeptBuffer, else free
};

}  // namespace extract
