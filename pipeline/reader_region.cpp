#include "pipeline/reader_region.h"

#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace pipeline {
#ifdef __linux__
namespace {

constexpr std::size_t kSmallPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t step) { return (bytes + step - 1) / step * step; }

}  // namespace
#endif

ReaderRegion::ReaderRegion(std::size_t readers, std::uint32_t capacity_bytes, std::size_t document_bytes) {
#ifdef __linux__
  const std::size_t text_bytes = RoundUp(static_cast<std::size_t>(capacity_bytes) + 1, kSmallPage);
  const std::size_t documents_bytes = RoundUp(document_bytes, kHugePage);
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max() / 4;
  if (readers == 0 || text_bytes > kMost / readers || documents_bytes > kMost / readers) return;
  // The document parts start at a 2 MiB boundary of the mapping.
  const std::size_t documents_at = RoundUp(readers * text_bytes, kHugePage);
  const std::size_t mapped = documents_at + readers * documents_bytes;
  // A part costs only the pages its reader writes.
  void* bytes = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) return;
  m_bytes = static_cast<unsigned char*>(bytes);
  // The mapping's first fault sets up what all its faults share, under the
  // lock of the address space; taken here, while no other thread faults,
  // it stays out of the workers' way. The parts split off below share it.
  *static_cast<volatile unsigned char*>(m_bytes) = 0;
  // Only a hint: without huge pages the document parts are small pages.
  madvise(m_bytes + documents_at, mapped - documents_at, MADV_HUGEPAGE);
  m_mappedBytes = mapped;
  m_readers = readers;
  m_textBytes = text_bytes;
  m_documentBytes = documents_bytes;
  m_documentsAt = documents_at;
#else
  (void)readers;
  (void)capacity_bytes;
  (void)document_bytes;
#endif
}

ReaderRegion::~ReaderRegion() {
#ifdef __linux__
  if (m_bytes) munmap(m_bytes, m_mappedBytes);
#endif
}

ReaderPlace ReaderRegion::Place(std::size_t reader) const {
  if (!m_bytes || reader >= m_readers) return {};
  return {{m_bytes + reader * m_textBytes, m_textBytes},
          {m_bytes + m_documentsAt + reader * m_documentBytes, m_documentBytes}};
}

}  // namespace pipeline
