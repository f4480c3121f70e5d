// The frames between the engine and the worker program of the general text
// and recognition profiles (pdf_worker/), one request and one answer per
// document, over the worker's stdin and stdout. Integers are little-endian;
// every frame starts with a tag, so that a program that is not the worker is
// told apart at its first bytes.
//
//   request: "KPQ3", document bytes (u64), capacity bytes (u32),
//            line breaks (u8: 0 or 1), recognise (u8: 0 or 1),
//            use the cache (u8: 0 or 1), document seconds (u32),
//            then the document
//   or a text layer request: "KPL2", the same fields but for byte 16,
//            which is "replace our own earlier layer" (u8: 0 or 1), and
//            recognise, which is 1
//   progress: "KPP1", pages done (u32), page count (u32)
//   answer:  "KPA2", text bytes (u64), message block bytes (u32),
//            complete (u8: 0 or 1), then the text, then the message block
//   message block: message count (u32), then per message
//            caption bytes (u32), caption, text bytes (u32), text
//
// A request with `recognise` set (PROFILE_OCR) is answered with progress
// frames first: one when the document is open (0 pages done), then one
// after each page, then the answer; the engine's time bound runs from one
// frame to the next. Before each further page the worker looks at the
// time the document has taken (its own CPU time; on Windows, where it has
// no CPU bound, the clock): once `document seconds` are spent it reads no
// more pages and answers with the text so far and PdfAbortedMessage(). The
// text is what the profile wrote, at most `capacity`
// bytes, without a terminator; the messages are CP932, in the order they
// were reported. `complete` says that the answer of a recognition request
// is the document's whole reading, as a new reading would give it again:
// poppler opened it, and no page was lost to the document's time bound, to
// the process's memory bound or to missing language data (the engine keeps
// only such answers, extract/document_cache.h). A text layer request (pdf_worker/text_layer.h) is answered
// the same way, its "text" the whole new document (not bound by capacity):
// empty when no page needed a layer, or when the document was refused (then
// with a message).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "extract/extract.h"

namespace extract::pdf_worker_protocol {

inline constexpr std::size_t kRequestHeaderBytes = 4 + 8 + 4 + 1 + 1 + 1 + 4;
inline constexpr std::size_t kTagBytes = 4;
inline constexpr std::size_t kProgressBytes = 4 + 4 + 4;
inline constexpr std::size_t kAnswerHeaderBytes = 4 + 8 + 4 + 1;
// Far more than the one message the worker reports; a larger block means the
// other side is not the worker.
inline constexpr std::uint32_t kMaxMessageBlockBytes = 65536;

// The bound of one recognised page: the worker's own CPU time (user and
// system), which a busy machine does not use up, unlike the time on the
// clock. Past it the worker ends (SIGXCPU), and the document is aborted.
// KESTRUNE_OCR_PAGE_CPU_SECONDS in the worker's environment sets another.
inline constexpr std::uint32_t kRecognisedPageCpuSeconds = 60;
// What the engine still waits on the clock for a worker's next page: a
// guard for a worker that neither works nor answers, far past what the CPU
// bound allows on a loaded machine.
inline constexpr std::uint32_t kRecognisedPageClockSeconds = 900;

struct RequestHeader {
  std::uint64_t document_bytes = 0;
  std::uint32_t capacity_bytes = 0;
  bool add_newline = true;
  bool recognise = false;
  bool use_cache = true;
  // Recognition: the document's bound (DOCUMENT_TIMEOUT), counted by the
  // worker; 0 for none.
  std::uint32_t document_seconds = 0;
  // A text layer request: the document made searchable comes back.
  bool text_layer = false;
  bool force = false;  // text layer: our own earlier layer is replaced
};

struct Progress {
  std::uint32_t pages_done = 0;
  std::uint32_t page_count = 0;
};

struct AnswerHeader {
  std::uint64_t text_bytes = 0;
  std::uint32_t message_block_bytes = 0;
  bool complete = false;  // recognition: the whole reading, to be kept
};

std::array<unsigned char, kRequestHeaderBytes> EncodeRequestHeader(const RequestHeader& header);
// Nothing when the tag or a flag byte is wrong.
std::optional<RequestHeader> DecodeRequestHeader(std::span<const unsigned char, kRequestHeaderBytes> bytes);

std::array<unsigned char, kProgressBytes> EncodeProgress(const Progress& progress);
// Whether the first bytes of a frame are those of a progress frame or of an
// answer.
bool IsProgressTag(std::span<const unsigned char, kTagBytes> tag);
bool IsAnswerTag(std::span<const unsigned char, kTagBytes> tag);
// Nothing when the tag is wrong.
std::optional<Progress> DecodeProgress(std::span<const unsigned char, kProgressBytes> bytes);

std::array<unsigned char, kAnswerHeaderBytes> EncodeAnswerHeader(const AnswerHeader& header);
// Nothing when the tag or the flag byte is wrong or the message block is
// larger than kMaxMessageBlockBytes.
std::optional<AnswerHeader> DecodeAnswerHeader(std::span<const unsigned char, kAnswerHeaderBytes> bytes);

std::string EncodeMessageBlock(const std::vector<Message>& messages);
// Nothing when the lengths inside do not add up to the block exactly.
std::optional<std::vector<Message>> DecodeMessageBlock(std::span<const unsigned char> block);

}  // namespace extract::pdf_worker_protocol
