// kestrune-pdftext: the worker program of the general text and recognition
// profiles. It is the only program of kestrune that links poppler, and the
// only one that loads Tesseract (through its recognition module, loaded on
// the first page to recognise: pdf_worker/recognition.h); the engine starts
// one per calling thread and hands it one
// document after another (extract/pdf_worker_protocol.h has the frames), so
// that a document that keeps poppler or Tesseract busy, eats its memory or
// crashes it ends this process, never the window or the command line. The
// engine starts it with OMP_THREAD_LIMIT=1: one recognition thread per
// worker, the documents being recognised by several workers at once.
//
// It reads requests on stdin until stdin ends, and answers each on stdout.
// A request it cannot take (a wrong tag, a document larger than this
// process can hold) ends it with a non-zero status and no answer; the engine
// counts that as a worker that died.
#include <array>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "extract/collecting_sink.h"
#include "extract/pdf_worker_protocol.h"
#include "pdf_worker/blocking_io.h"
#include "pdf_worker/bounded_text.h"
#include "pdf_worker/pdf_text_reader.h"
#include "pdf_worker/recognised_pages.h"
#include "pdf_worker/text_layer.h"
#include "pdf_worker/worker_setup.h"

namespace {

namespace protocol = extract::pdf_worker_protocol;

constexpr int kRequestFd = 0;
constexpr int kAnswerFd = 1;

// The CPU seconds of a recognised page: the protocol's, or for tests
// KESTRUNE_OCR_PAGE_CPU_SECONDS.
std::uint32_t PageCpuSeconds() {
  const char* text = std::getenv("KESTRUNE_OCR_PAGE_CPU_SECONDS");
  if (!text || !*text) return protocol::kRecognisedPageCpuSeconds;
  char* end = nullptr;
  const unsigned long seconds = std::strtoul(text, &end, 10);
  return *end == '\0' && seconds <= 86400 ? static_cast<std::uint32_t>(seconds) : protocol::kRecognisedPageCpuSeconds;
}

auto BytesOf(const std::string& s) { return std::span(reinterpret_cast<const unsigned char*>(s.data()), s.size()); }

// One request and its answer; false when this worker must end.
bool ServeOne(bool& input_ended) {
  std::array<unsigned char, protocol::kRequestHeaderBytes> header_bytes;
  const pdf_worker::ReadOutcome outcome = pdf_worker::ReadExactly(kRequestFd, header_bytes);
  input_ended = outcome == pdf_worker::ReadOutcome::kEndOfInput;
  if (outcome != pdf_worker::ReadOutcome::kDone) return false;
  const std::optional<protocol::RequestHeader> request = protocol::DecodeRequestHeader(header_bytes);
  if (!request || request->document_bytes > std::numeric_limits<std::size_t>::max()) return false;

  pdf_worker::BoundMemory(request->document_bytes, request->recognise);
  const std::size_t document_bytes = static_cast<std::size_t>(request->document_bytes);
  auto document = std::make_unique_for_overwrite<unsigned char[]>(document_bytes);
  if (pdf_worker::ReadExactly(kRequestFd, {document.get(), document_bytes}) != pdf_worker::ReadOutcome::kDone) {
    return false;
  }

  extract::CollectingSink sink;
  const std::span<const unsigned char> bytes(document.get(), document_bytes);
  // One cache for the worker's life, so that its count of the folder's
  // bytes is taken once, not at every document (the folder is made again
  // should it go meanwhile).
  static files::OcrCache cache(files::DefaultOcrCacheFolder());
  if (request->text_layer) {
    // The document made searchable (pdf_worker/text_layer.h), each page
    // recognised under the same CPU bound as the recognition row's, the
    // whole document under the same bound of its seconds, the words of the
    // pages it has read taken from the same cache.
    static const std::uint32_t page_cpu_seconds = PageCpuSeconds();
    bool written = true;
    const std::string layered =
        pdf_worker::AddTextLayer(bytes, request->force, request->document_seconds,
                                 request->use_cache ? &cache : nullptr, sink,
                                 [&](std::uint32_t done, std::uint32_t count) {
          written = written && pdf_worker::WriteAll(kAnswerFd, protocol::EncodeProgress({done, count}));
          pdf_worker::BoundPageCpuTime(page_cpu_seconds);
        });
    pdf_worker::BoundPageCpuTime(std::nullopt);
    document.reset();
    if (!written) return false;
    const std::string block = protocol::EncodeMessageBlock(sink.messages);
    const auto answer = protocol::EncodeAnswerHeader({layered.size(), static_cast<std::uint32_t>(block.size())});
    return pdf_worker::WriteAll(kAnswerFd, answer) && pdf_worker::WriteAll(kAnswerFd, BytesOf(layered)) &&
           pdf_worker::WriteAll(kAnswerFd, BytesOf(block));
  }
  pdf_worker::BoundedText text(request->capacity_bytes, request->add_newline);
  bool complete = false;
  if (request->recognise) {
    bool written = true;
    static const std::uint32_t page_cpu_seconds = PageCpuSeconds();
    pdf_worker::RecognisedPages pages(bytes, request->use_cache ? &cache : nullptr, sink, request->document_seconds,
                                      [&](std::uint32_t done, std::uint32_t count) {
                                        written = written && pdf_worker::WriteAll(
                                                                 kAnswerFd, protocol::EncodeProgress({done, count}));
                                        pdf_worker::BoundPageCpuTime(page_cpu_seconds);  // the next page's
                                      });
    pdf_worker::ReadPdfText(bytes, request->capacity_bytes, text, sink, &pages);
    pdf_worker::BoundPageCpuTime(std::nullopt);
    if (!written) return false;
    complete = pages.Complete();
  } else {
    pdf_worker::ReadPdfText(bytes, request->capacity_bytes, text, sink);
  }
  document.reset();

  const std::string block = protocol::EncodeMessageBlock(sink.messages);
  const auto answer =
      protocol::EncodeAnswerHeader({text.bytes().size(), static_cast<std::uint32_t>(block.size()), complete});
  return pdf_worker::WriteAll(kAnswerFd, answer) && pdf_worker::WriteAll(kAnswerFd, BytesOf(text.bytes())) &&
         pdf_worker::WriteAll(kAnswerFd, BytesOf(block));
}

}  // namespace

int main() {
  pdf_worker::PrepareWorkerProcess();
  bool input_ended = false;
  while (ServeOne(input_ended)) {
  }
  return input_ended ? 0 : 1;
}
