// The answers of whole PROFILE_OCR documents, kept in the recognition cache
// (ocr_cache/ocr_cache.h, entries of the kind kDocument) and looked up by the
// engine before any worker is started: a document read before costs its
// hash and one small file, no worker program, poppler or Tesseract.
//
// The key needs no parsing of the PDF: the SHA-256 of the document's bytes,
// what changes the text of the reading (the recognition's identity,
// ocr_cache/recognition_identity.h; the capacity; the line breaks) and the
// worker program itself (the size and time of kestrune-pdftext and, on
// Linux, of the recognition module beside it), so that another build of
// them, whose text layer reading or recognition may differ, misses. The
// worker's own page entries still answer for it then: a miss here costs a
// worker start and the document's parsing, not its recognition.
//
// Only an answer that the worker marks complete is kept (read to the end,
// no page lost to a time bound, to memory or to missing language data; see
// extract/pdf_worker_protocol.h), so that a document comes back from here
// exactly as the worker would read it again. An entry that does not read
// back whole is a miss.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extract/extract.h"

namespace extract {

struct DocumentAnswer {
  std::uint32_t page_count = 0;   // as the worker reported them
  std::vector<Message> messages;  // in the order the worker reported them
  std::string text;               // CP932, as the worker sent it
};

// The key of `document` read by the worker program at `worker_program` with
// `capacity_bytes` and `line_breaks`.
std::string DocumentCacheKey(std::span<const unsigned char> document, std::uint32_t capacity_bytes,
                             bool line_breaks, const std::string& worker_program);

// The entry's bytes: page count (u32), message block bytes (u32), the
// message block of extract/pdf_worker_protocol.h, then the text.
std::string EncodeDocumentAnswer(const DocumentAnswer& answer);
// Nothing when the lengths inside do not add up to `bytes` exactly.
std::optional<DocumentAnswer> DecodeDocumentAnswer(std::string_view bytes);

// The answer kept under `key` in the cache folder of this moment
// (files::DefaultOcrCacheFolder(), which tests change between documents),
// and the keeping of one. Any thread.
std::optional<DocumentAnswer> FindDocumentAnswer(std::string_view key);
void StoreDocumentAnswer(std::string_view key, const DocumentAnswer& answer);

}  // namespace extract
