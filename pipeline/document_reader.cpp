#include "pipeline/document_reader.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "extract/collecting_sink.h"
#include "extract/messages.h"
#include "extract/output_area.h"
#include "pipeline/document_file.h"

namespace pipeline {
namespace {

// A document buffer larger than this is given back after its document, so
// that one big file does not keep a worker's memory up for the rest of the
// run (the pipeline's byte budget counts documents being read, not buffers
// kept).
constexpr std::size_t kLargestKeptDocumentBytes = 64u << 20;

}  // namespace

DocumentReader::DocumentReader(const extract::ExtractOptions& options, std::span<unsigned char> place)
    : m_options(options) {
  const std::uint64_t text_bytes = static_cast<std::uint64_t>(options.capacity_bytes) + 1;
  const std::size_t text_room = TextRoomBytes(options.capacity_bytes);
  if (text_bytes <= text_room && text_room < place.size()) {
    m_text = reinterpret_cast<char*>(place.data());
    m_placeDocument = place.data() + text_room;
    m_placeDocumentBytes = place.size() - text_room;
  }
}

DocumentReader::~DocumentReader() {
  if (m_ownText) std::free(m_text);
  extract::FreeKeptBuffer(m_document, m_documentCapacity);
}

std::size_t DocumentReader::TextRoomBytes(std::uint32_t capacity_bytes) {
  // Whole 2 MiB pages, so that the document buffer after it starts at one.
  constexpr std::uint64_t kStep = std::uint64_t{2} << 20;
  return static_cast<std::size_t>((static_cast<std::uint64_t>(capacity_bytes) + 1 + kStep - 1) / kStep * kStep);
}

unsigned char* DocumentReader::DocumentBuffer(std::size_t bytes) {
  if (bytes <= m_placeDocumentBytes) return m_placeDocument;
  if (bytes <= m_documentCapacity) return m_document;
  extract::FreeKeptBuffer(m_document, m_documentCapacity);
  m_document = nullptr;
  // A quarter more than asked, in whole 2 MiB pages, so that a folder of
  // documents of about one size grows the buffer once, not at every larger
  // one: a new buffer costs its page faults and their zeroing again.
  constexpr std::size_t kStep = std::size_t{2} << 20;
  const std::size_t room = bytes <= std::numeric_limits<std::size_t>::max() / 2 - kStep
                               ? (bytes + bytes / 4 + kStep - 1) / kStep * kStep
                               : bytes;
  m_document = static_cast<unsigned char*>(extract::AllocateKeptBuffer(room));
  m_documentCapacity = m_document ? room : 0;
  return m_document;
}

DocumentResult DocumentReader::Read(const std::string& native_path) {
  DocumentResult result;
  // Only a regular file opens: a folder or a named pipe called like a PDF
  // gets the message of a file that cannot be opened.
  DocumentFile file;
  if (!file.Open(native_path)) {
    result.messages.push_back(extract::CannotOpenDocumentMessage());
    return result;
  }

  const std::uint64_t text_bytes = static_cast<std::uint64_t>(m_options.capacity_bytes) + 1;
  if (!m_text && text_bytes <= std::numeric_limits<std::size_t>::max()) {
    m_text = static_cast<char*>(std::malloc(static_cast<std::size_t>(text_bytes)));
    m_ownText = m_text != nullptr;
  }
  const std::uint64_t size = file.size();
  unsigned char* document = m_text && size < std::numeric_limits<std::size_t>::max()
                                ? DocumentBuffer(static_cast<std::size_t>(size) + 1)
                                : nullptr;
  if (!document) {
    result.messages.push_back(extract::OutOfMemoryMessage());
    return result;
  }

  // A short read: only the bytes read are the document.
  const std::size_t length = file.Read(document, static_cast<std::size_t>(size));
  file.Close();
  document[length] = 0;

  extract::CollectingSink sink;
  const std::size_t written = extract::ExtractText({document, length}, m_options, {m_text, static_cast<std::size_t>(text_bytes)}, sink);
  result.loaded = true;
  result.text.assign(m_text, strnlen(m_text, written));
  result.messages = std::move(sink.messages);
  if (m_documentCapacity > kLargestKeptDocumentBytes) {
    extract::FreeKeptBuffer(m_document, m_documentCapacity);
    m_document = nullptr;
    m_documentCapacity = 0;
  }
  return result;
}

}  // namespace pipeline
