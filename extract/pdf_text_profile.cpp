// The general text profile on Linux: each document goes to the worker
// program (pdf_worker/, kestrune-pdftext), which reads it through poppler
// and answers with the text and the messages.
#include "extract/pdf_text_profile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "extract/pdf_worker_location_posix.h"
#include "extract/pdf_worker_process_posix.h"
#include "extract/pdf_worker_protocol.h"

namespace extract {
namespace {

namespace protocol = pdf_worker_protocol;

// One request and its answer. The text goes straight into `text`, a chunk
// at a time; false when the worker did not answer in full before the
// deadline, or answered with something that is not an answer.
bool Exchange(PdfWorkerProcess& worker, std::span<const unsigned char> document, std::uint32_t capacity_bytes,
              Deadline deadline, TextOutput& text, std::vector<Message>& messages) {
  const auto request = protocol::EncodeRequestHeader({document.size(), capacity_bytes, text.line_breaks_wanted()});
  if (!worker.Write(request, deadline) || !worker.Write(document, deadline)) return false;

  std::array<unsigned char, protocol::kAnswerHeaderBytes> answer_bytes;
  if (!worker.Read(answer_bytes, deadline)) return false;
  const std::optional<protocol::AnswerHeader> answer = protocol::DecodeAnswerHeader(answer_bytes);
  if (!answer || answer->text_bytes > capacity_bytes) return false;

  std::array<unsigned char, 65536> chunk;
  for (std::uint64_t left = answer->text_bytes; left > 0;) {
    const std::size_t part_bytes = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    const std::span<unsigned char> part(chunk.data(), part_bytes);
    if (!worker.Read(part, deadline)) return false;
    text.Append(part);
    left -= part.size();
  }

  std::vector<unsigned char> block(answer->message_block_bytes);
  if (!worker.Read(block, deadline)) return false;
  std::optional<std::vector<Message>> decoded = protocol::DecodeMessageBlock(block);
  if (!decoded) return false;
  messages = std::move(*decoded);
  return true;
}

}  // namespace

void ExtractPdfText(std::span<const unsigned char> document, std::uint32_t capacity_bytes,
                    std::uint32_t timeout_seconds, TextOutput& text, MessageSink& sink) {
  // One worker per calling thread, kept for that thread's next documents, so
  // that the command line's reading threads never wait for each other. Its
  // destructor kills and reaps it when the thread ends, and the main
  // thread's when the program exits. Should the program end without
  // destructors (a crash, _exit), the worker sees its stdin end, or is
  // killed by the parent-death signal it asked for.
  thread_local PdfWorkerProcess worker;
  if (!worker.Running()) {
    const std::optional<std::string> program = FindPdfWorkerProgram();
    if (!program || !worker.Start(*program)) {
      sink.Report(PdfTextUnavailableMessage());
      return;
    }
  }

  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  std::vector<Message> messages;
  if (!Exchange(worker, document, capacity_bytes, deadline, text, messages)) {
    // Too slow, or dead (crashed, out of memory, killed): this document
    // gives nothing, and the next one starts a new worker.
    worker.Stop();
    text.Restart();
    sink.Report(PdfAbortedMessage());
    return;
  }
  for (const Message& message : messages) sink.Report(message);
}

}  // namespace extract
