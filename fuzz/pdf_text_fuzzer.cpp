// Arbitrary bytes through the general text extraction row (any searchable
// PDF, read by poppler) at the capacities 0, 7 and the default, on text
// buffers of exactly capacity + 1 bytes. Whatever the input, the program must
// not crash, the text stays within its capacity and ends with a zero byte,
// a smaller capacity gives the first bytes of the larger text, and the only
// message is the one for a document that cannot be read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "extract/collecting_sink.h"
#include "extract/extract.h"
#include "extract/pdf_text_profile.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string Run(std::span<const unsigned char> document, std::uint32_t capacity) {
  auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity) + 1);
  extract::ExtractOptions options;
  options.profile = extract::PROFILE_PDF_TEXT;
  options.capacity_bytes = capacity;
  extract::CollectingSink sink;
  const std::size_t index = extract::ExtractText(document, options, buffer.get(), sink);
  Require(index <= capacity);
  Require(buffer[index] == '\0');
  Require(sink.messages.size() <= 1);
  for (const extract::Message& message : sink.messages) {
    Require(message.caption == extract::PdfUnreadableMessage().caption);
    Require(message.text == extract::PdfUnreadableMessage().text);
  }
  return std::string(buffer.get(), index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> document(data, size);
  const std::string full = Run(document, 1048576);
  for (std::uint32_t capacity : {0u, 7u}) Require(Run(document, capacity) == full.substr(0, capacity));
  return 0;
}
