// The text layer request of the worker program (extract/pdf_worker_protocol.h)
// and its answer, the new document.
#include "extract/searchable_pdf.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "compat/this_thread_object.h"
#include "extract/pdf_worker_process.h"
#include "extract/pdf_text_profile.h"
#include "extract/pdf_worker_protocol.h"

namespace extract {
namespace {

namespace protocol = pdf_worker_protocol;

enum class Outcome { kAnswered, kTimedOut, kFailed };


// The biggest new document taken from the worker: the original and what a
// text layer can add to it, far past any page count.
std::uint64_t MostAnswerBytes(std::size_t document_bytes) { return std::uint64_t{document_bytes} * 2 + (64u << 20); }

Outcome Exchange(PdfWorkerProcess& worker, std::span<const unsigned char> document, bool force,
                 const ExtractOptions& options, SearchableResult& result) {
  const std::chrono::seconds bound(options.timeout_seconds);
  const auto start = std::chrono::steady_clock::now();
  // As with the recognition row: the worker stops before the next page once
  // the document's seconds (its own CPU time) are spent, and answers with
  // the time-out message; the clock here only guards against a worker that
  // does not: the document's seconds and then a page's guard more.
  const Deadline document_deadline =
      start + std::chrono::seconds(options.document_timeout_seconds) + RecognisedPageClock();
  Deadline deadline = std::min(start + bound, document_deadline);
  const std::atomic<bool>* cancel = options.cancel;
  auto failed = [&] {
    if (std::chrono::steady_clock::now() >= deadline) return Outcome::kTimedOut;
    return worker.EndedAtItsCpuBound() ? Outcome::kTimedOut : Outcome::kFailed;
  };
  protocol::RequestHeader header;
  header.document_bytes = document.size();
  header.text_layer = true;
  header.force = force;
  header.use_cache = options.use_cache;
  header.document_seconds = options.document_timeout_seconds;
  if (!worker.Write(protocol::EncodeRequestHeader(header), deadline, cancel) ||
      !worker.Write(document, deadline, cancel)) {
    return failed();
  }
  std::array<unsigned char, protocol::kAnswerHeaderBytes> answer_bytes;
  const std::span<unsigned char, protocol::kTagBytes> tag(answer_bytes.data(), protocol::kTagBytes);
  for (;;) {
    if (!worker.Read(tag, deadline, cancel)) return failed();
    if (!protocol::IsProgressTag(tag)) break;
    std::array<unsigned char, protocol::kProgressBytes> progress;
    std::copy(tag.begin(), tag.end(), progress.begin());
    if (!worker.Read(std::span(progress).subspan(protocol::kTagBytes), deadline, cancel)) return failed();
    const std::optional<protocol::Progress> pages = protocol::DecodeProgress(progress);
    if (!pages) return Outcome::kFailed;
    // The pages told on, for a caller that shows them (the window's
    // progress): the count once, then each page done.
    if (options.page_progress && pages->pages_done == 0) options.page_progress->PagesFound(pages->page_count);
    if (options.page_progress && pages->pages_done > 0) options.page_progress->PageDone();
    // Each page is bound by the worker's own CPU time; the clock guards
    // against a worker that hangs without working, and bounds the document.
    deadline = std::min(std::chrono::steady_clock::now() +
                            std::max<std::chrono::seconds>(bound, RecognisedPageClock()),
                        document_deadline);
  }
  if (!protocol::IsAnswerTag(tag) ||
      !worker.Read(std::span(answer_bytes).subspan(protocol::kTagBytes), deadline, cancel)) {
    return failed();
  }
  const std::optional<protocol::AnswerHeader> answer = protocol::DecodeAnswerHeader(answer_bytes);
  if (!answer || answer->text_bytes > MostAnswerBytes(document.size())) return Outcome::kFailed;
  result.document.resize(static_cast<std::size_t>(answer->text_bytes));
  if (!worker.Read({reinterpret_cast<unsigned char*>(result.document.data()), result.document.size()}, deadline,
                   cancel)) {
    return failed();
  }
  std::vector<unsigned char> block(answer->message_block_bytes);
  if (!worker.Read(block, deadline, cancel)) return failed();
  std::optional<std::vector<Message>> messages = protocol::DecodeMessageBlock(block);
  if (!messages) return Outcome::kFailed;
  result.messages = std::move(*messages);
  return Outcome::kAnswered;
}

}  // namespace

SearchableResult MakeSearchable(std::span<const unsigned char> document, bool force, const ExtractOptions& options) {
  PdfWorkerProcess& worker = compat::ThisThreadsObject<PdfWorkerProcess>();
  SearchableResult result;
  if (!worker.Running()) {
    const std::optional<std::string> program = FindPdfWorkerProgram();
    if (!program || !worker.Start(*program)) {
      result.messages.push_back(PdfTextUnavailableMessage());
      return result;
    }
  }
  const Outcome outcome = Exchange(worker, document, force, options, result);
  if (outcome != Outcome::kAnswered) {
    worker.Stop();
    result.document.clear();
    result.messages = {outcome == Outcome::kTimedOut ? PdfAbortedMessage() : PdfUnreadableMessage()};
    return result;
  }
  if (!result.document.empty()) {
    result.outcome = SearchableOutcome::kWritten;
  } else if (result.messages.empty()) {
    result.outcome = SearchableOutcome::kNothingToAdd;
  }
  return result;
}

}  // namespace extract
