// The text extraction engine: pulls the hidden text layer out of the bytes of
// one scanned PDF by the device profile of the family that wrote it.
//
// The engine is pure and re-entrant: it reads no file, keeps no state between
// calls and shows no window. Several documents may be extracted at once from
// different threads, each with its own output buffer and sink. The one thing
// kept is a process, not a result: the general text profile keeps its worker
// program running for the calling thread's next document
// (pdf_text_profile.h).
//
// Choices made where the behaviour of the device families leaves room:
// - A full text drops further bytes and the extraction goes on to the end of
//   the document. The compressed-stream profiles still inflate every stream
//   (and so still report a corrupt one), and the raw-stream profile
//   (PROFILE_RKSJ_RAW), which starts the text over at every stream it finds,
//   ends with the first capacity_bytes bytes of its last stream.
// - The compressed-stream profiles never hand zlib a byte at or past the end
//   of the document: the last input window holds only the bytes that are
//   left, and once none are left zlib is called with an empty window. A
//   stream cut off by the end of the file therefore ends the extraction with
//   "ZIP routine error : buffer error" (caption "Fatal error"); the text of the
//   streams before it stays.
// - Where zlib gives no message text of its own, the %s of the messages shows
//   zlib's description of the result code (zError), e.g. "buffer error".
// - The output area of the compressed streams (2 x capacity_bytes + 1 bytes,
//   counted in 64 bits: 8 GiB for the largest capacity) is taken when the
//   calling thread meets its first compressed stream, and every later stream
//   of that thread reuses it, in this document and the next ones (a new
//   capacity takes a new area). When that fails, "メモリが不足しています。" is
//   reported with caption "Error" and the extraction ends with the text found
//   so far. Only the pages that inflated data reach are ever touched, and the
//   walk over the area stops at the end of the inflated data (the zero bytes
//   past it can start nothing), so the work is bounded by the document and
//   the inflated data, never by the capacity.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "settings/settings.h"

namespace extract {

// The device profiles, numbered by their row in the device list. Any other
// value extracts as PROFILE_PLAIN_BT.
enum DeviceProfile : int {
  PROFILE_PLAIN_BT = 0,    // hex strings of uncompressed "stream\nBT" streams
  PROFILE_RKSJ_RAW = 1,    // raw bytes of the stream after "/90ms-RKSJ-V"
  PROFILE_FLATE_TC16 = 2,  // compressed text streams, line break at "1..6..Tc"
  PROFILE_FLATE_TC = 3,    // compressed text streams, line break at "Tc"
  PROFILE_TAB_HEX = 4,     // hex strings after CR LF TAB
  PROFILE_PDF_TEXT = 5,    // any searchable PDF, read through poppler in a worker program
  PROFILE_OCR = 6          // PROFILE_PDF_TEXT, and the pages without a text layer recognised
};

// Whether the profile reads the document's bytes in this process, in a time
// bounded by their size (rows 0 to 4 and any other value), rather than
// handing the document to a worker program (PROFILE_PDF_TEXT, PROFILE_OCR).
inline bool ReadsInProcess(int profile) { return profile != PROFILE_PDF_TEXT && profile != PROFILE_OCR; }

// Told of the pages of the documents that PROFILE_OCR reads, on the thread
// that extracts: first how many pages a document has, then each page as it is
// done. Several extracting threads may share one.
class PageProgress {
 public:
  virtual ~PageProgress() = default;
  virtual void PagesFound(std::uint32_t pages) = 0;
  virtual void PageDone() = 0;
};

struct ExtractOptions {
  int profile = PROFILE_PLAIN_BT;
  bool add_newline = true;                 // append 0x0A at the line-break triggers
  std::uint32_t capacity_bytes = settings::kDefaultBuffer;  // most text bytes kept before the terminator
  // PROFILE_PDF_TEXT: most seconds its worker may take over one document
  // before it is stopped (pdf_text_profile.h); PROFILE_OCR: over one page.
  // Positive.
  std::uint32_t timeout_seconds = settings::kDefaultTimeout;
  // PROFILE_OCR: most seconds its worker may take over one whole document,
  // whatever each page takes, so that a document of a hundred thousand
  // pages cannot hold a command for hours. Positive.
  std::uint32_t document_timeout_seconds = settings::kDefaultDocumentTimeout;
  // PROFILE_OCR: whether the recognised text of a page may come from the
  // cache on disk, and go there (ocr_cache/ocr_cache.h).
  bool use_cache = true;
  // PROFILE_OCR, may be null: told of the pages (see PageProgress).
  PageProgress* page_progress = nullptr;
  // PROFILE_PDF_TEXT and PROFILE_OCR, may be null: once it is true the
  // document's reading stops at once, with an empty text and no message.
  const std::atomic<bool>* cancel = nullptr;
  // The compressed-stream profiles: whether a large stream may take a second
  // thread for a while (its proof walked beside its inflating,
  // fast_inflater.h), for a caller that reads one document with processors
  // to spare. The document pipeline's workers, which keep the processors
  // busy on their own, keep to their one thread each.
  bool second_thread = true;
};

// A message for the user, CP932 bytes, as the message box shows them.
struct Message {
  std::string caption;
  std::string text;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Report(const Message& message) = 0;
};

// Extracts the text layer of `document` into `text_out`, which is to hold
// options.capacity_bytes + 1 bytes: the caller keeps the buffer from one
// document to the next, as the BUFFER setting sizes it. The text is always
// zero-terminated; no byte is written past text_out[capacity_bytes], nor
// outside `text_out` (a shorter buffer keeps only its size less one bytes of
// text; an empty one is given nothing and the document is not read).
// Returns the number of text bytes written before the terminator (the output
// index). Messages go to `sink`.
std::size_t ExtractText(std::span<const unsigned char> document, const ExtractOptions& options,
                        std::span<char> text_out, MessageSink& sink);

}  // namespace extract
