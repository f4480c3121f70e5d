// One mapping for the buffers of all the pipeline's readers (the workers'
// and the caller's), made before the first worker starts and given back
// after the last has ended: readers that each mapped their own buffers
// waited for each other on the lock of the address space.
//
// The text buffers lie together in small pages (a text of some hundred
// bytes costs one page), the document buffers after them in 2 MiB pages
// (a document of a megabyte costs one fault, not 256). The mapping's first
// page is written before any thread runs, so that the later first writes
// of each part are faults under the mapping's own lock rather than the
// address space's. Linux only; elsewhere, or when the mapping cannot be
// made, every place is empty and each reader takes buffers of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pipeline/document_reader.h"

namespace pipeline {

class ReaderRegion {
 public:
  ReaderRegion() = default;
  // Places for `readers` readers, each a text buffer of capacity_bytes + 1
  // and a document buffer of `document_bytes`.
  ReaderRegion(std::size_t readers, std::uint32_t capacity_bytes, std::size_t document_bytes);
  ~ReaderRegion();
  ReaderRegion(const ReaderRegion&) = delete;
  ReaderRegion& operator=(const ReaderRegion&) = delete;

  // Empty parts when there is no mapping.
  ReaderPlace Place(std::size_t reader) const;

 private:
  unsigned char* m_bytes = nullptr;
  std::size_t m_mappedBytes = 0;
  std::size_t m_readers = 0;
  std::size_t m_textBytes = 0;      // each reader's text part
  std::size_t m_documentBytes = 0;  // each reader's document part
  std::size_t m_documentsAt = 0;    // where the document parts begin
};

}  // namespace pipeline
