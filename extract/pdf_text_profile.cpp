// The general text and recognition profiles: each document goes to
// the worker program (pdf_worker/, kestrune-pdftext), which reads it through
// poppler (and recognises its pages without text through Tesseract) and
// answers with the text and the messages.
#include "extract/pdf_text_profile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "compat/this_thread_object.h"
#include "extract/document_cache.h"
#include "extract/pdf_worker_process.h"
#include "extract/pdf_worker_protocol.h"

namespace extract {
namespace {

namespace protocol = pdf_worker_protocol;

enum class Outcome { kAnswered, kTimedOut, kFailed, kCancelled };

// One request and its answer. The text goes straight into `text`, a chunk
// at a time. kTimedOut when a time bound passed before the answer was in;
// kFailed when the worker went (it crashed, ran out of memory, was killed
// from outside) or answered with something that is not an answer;
// kCancelled when options.cancel turned true first.
// Hands on the worker's page progress, and at the end counts the pages it
// never reported (a full text, a page poppler could not open, a worker
// stopped) as done, so that the counts of a command add up.
class PageCount {
 public:
  explicit PageCount(PageProgress* progress) : progress_(progress) {}
  PageCount(const PageCount&) = delete;
  PageCount& operator=(const PageCount&) = delete;
  ~PageCount() {
    for (; progress_ && done_ < found_; ++done_) progress_->PageDone();
  }
  void Found(std::uint32_t pages) {
    if (progress_ && found_ == 0) progress_->PagesFound(pages);
    if (found_ == 0) found_ = pages;
  }
  void Done() {
    if (done_ >= found_) return;
    ++done_;
    if (progress_) progress_->PageDone();
  }
  std::uint32_t found() const { return found_; }

 private:
  PageProgress* progress_;
  std::uint32_t found_ = 0;
  std::uint32_t done_ = 0;
};

#if defined(_WIN32)
constexpr std::uint32_t kRecognisedPageClock = protocol::kRecognisedPageCpuSeconds;
#else
constexpr std::uint32_t kRecognisedPageClock = protocol::kRecognisedPageClockSeconds;
#endif
std::atomic<std::uint32_t> g_page_clock_for_testing{0};


// What the worker answered besides the text; `kept` the text once more and
// the page count, when the caller keeps an answer that is complete.
struct Answered {
  std::vector<Message> messages;
  bool complete = false;
  DocumentAnswer* kept = nullptr;
};

Outcome Exchange(PdfWorkerProcess& worker, std::span<const unsigned char> document, const ExtractOptions& options,
                 TextOutput& text, Answered& answered) {
  PageCount pages(options.page_progress);
  const bool recognise = options.profile == PROFILE_OCR;
  const std::chrono::seconds bound(options.timeout_seconds);
  const auto start = std::chrono::steady_clock::now();
  // Recognition: the worker stops before the next page once the document's
  // seconds are spent, and answers with the text so far. The clock here
  // only guards against a worker that does not: the document's seconds and
  // then a page's guard more.
  const Deadline document_deadline =
      recognise ? start + std::chrono::seconds(options.document_timeout_seconds) + RecognisedPageClock()
                : Deadline::max();
  auto next_deadline = [&] { return std::min(std::chrono::steady_clock::now() + bound, document_deadline); };
  Deadline deadline = next_deadline();
  const std::atomic<bool>* cancel = options.cancel;
  // Why a read or write fell short: a cancel, a bound that passed, or else
  // a worker that has gone.
  auto failed = [&] {
    if (cancel && cancel->load()) return Outcome::kCancelled;
    if (std::chrono::steady_clock::now() >= deadline) return Outcome::kTimedOut;
    // A recognised page past the worker's own CPU bound ends the worker.
    return recognise && worker.EndedAtItsCpuBound() ? Outcome::kTimedOut : Outcome::kFailed;
  };

  const auto request =
      protocol::EncodeRequestHeader({document.size(), options.capacity_bytes, text.line_breaks_wanted(), recognise,
                                     options.use_cache, recognise ? options.document_timeout_seconds : 0});
  if (!worker.Write(request, deadline, cancel) || !worker.Write(document, deadline, cancel)) return failed();

  // Progress frames, then the answer; each frame starts the time bound anew:
  // `bound` (--timeout, TIMEOUT) until the document is open.
  std::array<unsigned char, protocol::kAnswerHeaderBytes> answer_bytes;
  const std::span<unsigned char, protocol::kTagBytes> tag(answer_bytes.data(), protocol::kTagBytes);
  for (;;) {
    if (!worker.Read(tag, deadline, cancel)) return failed();
    if (!recognise || !protocol::IsProgressTag(tag)) break;
    std::array<unsigned char, protocol::kProgressBytes> progress_bytes;
    std::copy(tag.begin(), tag.end(), progress_bytes.begin());
    if (!worker.Read(std::span(progress_bytes).subspan(protocol::kTagBytes), deadline, cancel)) return failed();
    const std::optional<protocol::Progress> progress = protocol::DecodeProgress(progress_bytes);
    if (!progress) return Outcome::kFailed;
    if (progress->pages_done == 0) {
      pages.Found(progress->page_count);
    } else {
      pages.Done();
    }
    // Once the document is open, a recognised page is bound by the worker's
    // own CPU time (the worker ends itself past it); the clock only guards
    // against a worker that hangs without working, and bounds the document.
    // On Windows the worker sets no such bound, and the clock bounds the
    // page by the same seconds.
    deadline = std::min(std::chrono::steady_clock::now() + std::max<std::chrono::seconds>(bound, RecognisedPageClock()),
                        document_deadline);
  }
  if (!protocol::IsAnswerTag(tag) ||
      !worker.Read(std::span(answer_bytes).subspan(protocol::kTagBytes), deadline, cancel)) {
    return failed();
  }
  const std::optional<protocol::AnswerHeader> answer = protocol::DecodeAnswerHeader(answer_bytes);
  if (!answer || answer->text_bytes > options.capacity_bytes) return Outcome::kFailed;

  std::array<unsigned char, 65536> chunk;
  for (std::uint64_t left = answer->text_bytes; left > 0;) {
    const std::size_t part_bytes = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    const std::span<unsigned char> part(chunk.data(), part_bytes);
    if (!worker.Read(part, deadline, cancel)) return failed();
    text.Append(part);
    if (answered.kept && answer->complete) {
      answered.kept->text.append(reinterpret_cast<const char*>(part.data()), part.size());
    }
    left -= part.size();
  }

  std::vector<unsigned char> block(answer->message_block_bytes);
  if (!worker.Read(block, deadline, cancel)) return failed();
  std::optional<std::vector<Message>> decoded = protocol::DecodeMessageBlock(block);
  if (!decoded) return Outcome::kFailed;
  answered.messages = std::move(*decoded);
  answered.complete = recognise && answer->complete;
  if (answered.kept) {
    answered.kept->page_count = pages.found();
    answered.kept->messages = answered.messages;
  }
  return Outcome::kAnswered;
}

// A document's answer as the worker gave it once: its pages counted, its
// text and its messages.
void Replay(const DocumentAnswer& answer, const ExtractOptions& options, TextOutput& text, MessageSink& sink) {
  PageCount pages(options.page_progress);
  pages.Found(answer.page_count);
  for (std::uint32_t page = 0; page < answer.page_count; ++page) pages.Done();
  text.Append(std::span(reinterpret_cast<const unsigned char*>(answer.text.data()), answer.text.size()));
  for (const Message& message : answer.messages) sink.Report(message);
}

}  // namespace

std::chrono::seconds RecognisedPageClock() {
  const std::uint32_t chosen = g_page_clock_for_testing.load();
  return std::chrono::seconds(chosen > 0 ? chosen : kRecognisedPageClock);
}

void SetRecognisedPageClockForTesting(std::uint32_t seconds) { g_page_clock_for_testing = seconds; }

void ExtractPdfText(std::span<const unsigned char> document, const ExtractOptions& options, TextOutput& text,
                    MessageSink& sink) {
  if (options.cancel && options.cancel->load()) return;
  // A recognised document read before comes from the cache, before any
  // worker is started (extract/document_cache.h).
  std::optional<std::string> program;
  std::optional<std::string> key;
  if (options.profile == PROFILE_OCR && options.use_cache) {
    program = FindPdfWorkerProgram();
    if (program) {
      key = DocumentCacheKey(document, options.capacity_bytes, text.line_breaks_wanted(), *program);
      if (const std::optional<DocumentAnswer> answer = FindDocumentAnswer(*key);
          answer && answer->text.size() <= options.capacity_bytes) {
        Replay(*answer, options, text, sink);
        return;
      }
    }
  }

  // One worker per calling thread, kept for that thread's next documents, so
  // that the command line's reading threads never wait for each other. Its
  // destructor kills and reaps it when the thread ends, and the main
  // thread's when the program exits. Should the program end without
  // destructors (a crash, _exit), the worker sees its stdin end, or is
  // killed by the parent-death signal it asked for.
  PdfWorkerProcess& worker = compat::ThisThreadsObject<PdfWorkerProcess>();
  if (!worker.Running()) {
    if (!program) program = FindPdfWorkerProgram();
    if (!program || !worker.Start(*program)) {
      sink.Report(PdfTextUnavailableMessage());
      return;
    }
  }

  DocumentAnswer kept;
  Answered answered;
  if (key) answered.kept = &kept;
  const Outcome outcome = Exchange(worker, document, options, text, answered);
  if (outcome != Outcome::kAnswered) {
    // Too slow, dead (crashed, out of memory, killed), or no longer wanted:
    // this document gives nothing, and the next one starts a new worker.
    // Only a bound that passed is a time-out.
    worker.Stop();
    text.Restart();
    if (outcome == Outcome::kTimedOut) sink.Report(PdfAbortedMessage());
    if (outcome == Outcome::kFailed) sink.Report(PdfUnreadableMessage());
    return;
  }
  if (key && answered.complete) StoreDocumentAnswer(*key, kept);
  for (const Message& message : answered.messages) sink.Report(message);
}

}  // namespace extract
