#include "extract/output_area.h"

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace extract {

void* AllocateKeptBuffer(std::size_t bytes) {
#ifdef __linux__
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (bytes >= kHugePage / 2 && bytes <= std::numeric_limits<std::size_t>::max() - kHugePage) {
    const std::size_t whole_pages = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* buffer = std::aligned_alloc(kHugePage, whole_pages);
    // Only a hint: without huge pages the buffer is an ordinary one.
    if (buffer != nullptr) madvise(buffer, whole_pages, MADV_HUGEPAGE);
    return buffer;
  }
#endif
  return std::malloc(bytes);
}

bool OutputArea::Allocate(std::uint32_t capacity_bytes, Allocator allocate) {
  Release();
  const std::uint64_t limit = 2 * static_cast<std::uint64_t>(capacity_bytes);
  if (limit + 1 > std::numeric_limits<std::size_t>::max()) return false;
  // malloc rather than new: a failure is an ordinary outcome here, and the
  // pages past the inflated data are never touched, so even a large area
  // costs only what the stream fills.
  bytes_ = static_cast<unsigned char*>(allocate(static_cast<std::size_t>(limit + 1)));
  if (bytes_ == nullptr) return false;
  room_bytes_ = static_cast<std::size_t>(limit + 1);
  data_limit_ = static_cast<std::size_t>(limit);
  filled_ = 0;
  capacity_bytes_ = capacity_bytes;
  allocate_ = allocate;
  return true;
}

void OutputArea::Release() {
  std::free(bytes_);
  bytes_ = nullptr;
  room_bytes_ = 0;
  data_limit_ = 0;
  filled_ = 0;
  capacity_bytes_ = 0;
}

bool OutputArea::ReserveRoom(std::size_t bytes) {
  if (bytes <= room_bytes_) return true;
  if (bytes_ == nullptr || allocate_ == nullptr) return false;
  auto* larger = static_cast<unsigned char*>(allocate_(bytes));
  if (larger == nullptr) return false;
  std::free(bytes_);
  bytes_ = larger;
  room_bytes_ = bytes;
  filled_ = 0;
  return true;
}

void OutputArea::KeepWhole(std::size_t inflated_bytes) { filled_ = std::min(inflated_bytes, data_limit_); }

void OutputArea::Append(std::span<const unsigned char> bytes, std::uint64_t offset) {
  if (offset >= data_limit_) return;
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), data_limit_ - offset));
  if (count == 0) return;
  std::memcpy(bytes_ + offset, bytes.data(), count);
  filled_ = std::max(filled_, static_cast<std::size_t>(offset) + count);
}

unsigned char* OutputArea::WindowAt(std::uint64_t offset, std::size_t count) {
  if (offset > data_limit_ || data_limit_ - offset < count) return nullptr;
  return bytes_ + offset;
}

void OutputArea::Keep(std::uint64_t offset, std::size_t count) {
  filled_ = std::max(filled_, static_cast<std::size_t>(offset) + count);
}

}  // namespace extract
