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

// Writes a byte in each page of [buffer + written, buffer + bytes) that no
// write has reached yet. A page that read() itself faults in is faulted
// from the kernel, which takes the lock of the whole address space for it
// (and waits there for every thread that maps or unmaps); one written here
// takes only its mapping's lock.
void WritePages(unsigned char* buffer, std::size_t bytes, std::size_t& written) {
  constexpr std::size_t kPage = 4096;
  for (std::size_t at = written; at < bytes; at += kPage) buffer[at] = 0;
  if (bytes > written) written = bytes;
}

}  // namespace

DocumentReader::DocumentReader(const extract::ExtractOptions& options, ReaderPlace place) : m_options(options) {
  const std::uint64_t text_bytes = static_cast<std::uint64_t>(options.capacity_bytes) + 1;
  if (!place.text.empty() && text_bytes <= place.text.size()) {
    m_text = reinterpret_cast<char*>(place.text.data());
    m_placeDocument = place.document.data();
    m_placeDocumentBytes = place.document.size();
  }
}

DocumentReader::~DocumentReader() {
  if (m_ownText) std::free(m_text);
  extract::FreeKeptBuffer(m_document, m_documentCapacity);
}

unsigned char* DocumentReader::DocumentBuffer(std::size_t bytes) {
  if (bytes <= m_placeDocumentBytes) {
    WritePages(m_placeDocument, bytes, m_placeDocumentWritten);
    return m_placeDocument;
  }
  if (bytes <= m_documentCapacity) {
    WritePages(m_document, bytes, m_documentWritten);
    return m_document;
  }
  extract::FreeKeptBuffer(m_document, m_documentCapacity);
  m_document = nullptr;
  m_documentWritten = 0;
  // A quarter more than asked, in whole 2 MiB pages, so that a folder of
  // documents of about one size grows the buffer once, not at every larger
  // one: a new buffer costs its page faults and their zeroing again.
  constexpr std::size_t kStep = std::size_t{2} << 20;
  const std::size_t room = bytes <= std::numeric_limits<std::size_t>::max() / 2 - kStep
                               ? (bytes + bytes / 4 + kStep - 1) / kStep * kStep
                               : bytes;
  m_document = static_cast<unsigned char*>(extract::AllocateKeptBuffer(room));
  m_documentCapacity = m_document ? room : 0;
  if (m_document) WritePages(m_document, bytes, m_documentWritten);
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
    m_documentWritten = 0;
  }
  return result;
}

}  // namespace pipeline
