#include "extract/output_area.h"

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace extract {

namespace {

#ifdef __linux__
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Whether a buffer of `bytes` is mapped on its own, and its mapping's size.
bool MappedAlone(std::size_t bytes) {
  return bytes >= kHugePage / 2 && bytes <= std::numeric_limits<std::size_t>::max() - kHugePage;
}
std::size_t MappedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
#endif

}  // namespace

void* AllocateKeptBuffer(std::size_t bytes) {
#ifdef __linux__
  if (MappedAlone(bytes)) {
    const std::size_t mapped = MappedBytes(bytes);
    void* buffer = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED) return nullptr;
    // Only a hint: without huge pages (or where the mapping does not start
    // at a 2 MiB boundary) the buffer is an ordinary one.
    madvise(buffer, mapped, MADV_HUGEPAGE);
    return buffer;
  }
#endif
  return std::malloc(bytes);
}

void FreeKeptBuffer(void* buffer, std::size_t bytes) {
  if (buffer == nullptr) return;
#ifdef __linux__
  if (MappedAlone(bytes)) {
    munmap(buffer, MappedBytes(bytes));
    return;
  }
#endif
  std::free(buffer);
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
  if (allocate_ == &AllocateKeptBuffer) {
    FreeKeptBuffer(bytes_, room_bytes_);
  } else {
    std::free(bytes_);
  }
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
  if (allocate_ == &AllocateKeptBuffer) {
    FreeKeptBuffer(bytes_, room_bytes_);
  } else {
    std::free(bytes_);
  }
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
