// Arbitrary bytes through the reading of the general text extraction row
// (any searchable PDF, read by poppler), as its worker program runs it, in
// this process, at the capacities 0, 7 and the default. Whatever the input,
// the reading must not crash, the text stays within its capacity, a smaller
// capacity gives the first bytes of the larger text, and the only message is
// the one for a document that cannot be read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "extract/collecting_sink.h"
#include "extract/pdf_text_profile.h"
#include "pdf_worker/bounded_text.h"
#include "pdf_worker/pdf_text_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string Run(std::span<const unsigned char> document, std::uint32_t capacity) {
  pdf_worker::BoundedText text(capacity, true);
  extract::CollectingSink sink;
  pdf_worker::ReadPdfText(document, capacity, text, sink);
  Require(text.index() <= capacity);
  Require(sink.messages.size() <= 1);
  for (const extract::Message& message : sink.messages) {
    Require(message.caption == extract::PdfUnreadableMessage().caption);
    Require(message.text == extract::PdfUnreadableMessage().text);
  }
  return text.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> document(data, size);
  const std::string full = Run(document, 1048576);
  for (std::uint32_t capacity : {0u, 7u}) Require(Run(document, capacity) == full.substr(0, capacity));
  return 0;
}
