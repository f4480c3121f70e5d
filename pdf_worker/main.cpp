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
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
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

namespace {

namespace protocol = extract::pdf_worker_protocol;

constexpr int kRequestFd = 0;
constexpr int kAnswerFd = 1;

// The address space this process may take while it reads one document:
// 1 GiB for poppler's work (and the program's own mappings, a few tens of
// MB), plus the document, which is held once, in the request buffer that
// poppler reads in place. An allocation beyond it fails, and poppler then
// ends the process (its allocator aborts), which the engine reports as a
// worker that died. A recognition adds the page image (at most
// kMostImageBytes) and Tesseract's work on it, a few times the image.
constexpr std::uint64_t kWorkBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kRecognitionBytes = std::uint64_t{2} << 30;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Sets the soft limit only, so that the next, larger document may raise it
// again. AddressSanitizer has reserved terabytes of shadow memory before
// main, so under it any limit would make every later mapping fail: the
// sanitizer builds run without one.
void BoundAddressSpace(std::uint64_t document_bytes, bool recognise) {
  if (kUnderAddressSanitizer) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return;
  rlim_t wanted = static_cast<rlim_t>(kWorkBytes + (recognise ? kRecognitionBytes : 0) + document_bytes);
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_AS, &limit);
}

// The CPU time this process may use until the next page is done: what it
// has used so far plus the page bound (the soft limit: past it the kernel
// sends SIGXCPU, which ends the process). Nothing: no bound, between
// documents and for the general text row.
void BoundPageCpuTime(std::optional<std::uint32_t> seconds) {
  rlimit limit{};
  if (getrlimit(RLIMIT_CPU, &limit) != 0) return;
  rlim_t wanted = RLIM_INFINITY;
  if (seconds) {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    wanted = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + *seconds;
  }
  if (limit.rlim_max != RLIM_INFINITY && (wanted == RLIM_INFINITY || wanted > limit.rlim_max)) wanted = limit.rlim_max;
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_CPU, &limit);
}

std::uint32_t PageCpuSeconds() {
  const char* text = std::getenv("KESTRUNE_OCR_PAGE_CPU_SECONDS");
  if (!text || !*text) return protocol::kRecognisedPageCpuSeconds;
  char* end = nullptr;
  const unsigned long seconds = std::strtoul(text, &end, 10);
  return *end == '\0' && seconds <= 86400 ? static_cast<std::uint32_t>(seconds) : protocol::kRecognisedPageCpuSeconds;
}

// poppler and the libraries under it (fontconfig, the font engine) may still
// write to stderr past the silenced error function; the engine's callers own
// their stderr, and a message from a worker there would be noise.
void SilenceStandardError() {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  dup2(null, STDERR_FILENO);
  close(null);
}

void Prepare() {
  // The engine gives only stdin and stdout, but the program that runs it may
  // hold descriptors without close-on-exec (its own caller's, a library's),
  // which posix_spawn hands on. None is kept, so that no pipe of another
  // program stays open for as long as this worker lives.
  close_range(STDERR_FILENO + 1, ~0U, 0);
  SilenceStandardError();
  // A crash in poppler must not leave a core file in the user's folder.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // When the thread that started this worker is gone (its program crashed
  // or was killed while a document was being read), end too, rather than
  // read on for minutes. A program that ended before this call closed
  // stdin, and the first read below sees the end of input.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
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

  BoundAddressSpace(request->document_bytes, request->recognise);
  const std::size_t document_bytes = static_cast<std::size_t>(request->document_bytes);
  auto document = std::make_unique_for_overwrite<unsigned char[]>(document_bytes);
  if (pdf_worker::ReadExactly(kRequestFd, {document.get(), document_bytes}) != pdf_worker::ReadOutcome::kDone) {
    return false;
  }

  pdf_worker::BoundedText text(request->capacity_bytes, request->add_newline);
  extract::CollectingSink sink;
  const std::span<const unsigned char> bytes(document.get(), document_bytes);
  if (request->recognise) {
    // One cache for the worker's life, so that its count of the folder's
    // bytes is taken once, not at every document (the folder is made again
    // should it go meanwhile).
    static files::OcrCache cache(files::DefaultOcrCacheFolder());
    bool written = true;
    static const std::uint32_t page_cpu_seconds = PageCpuSeconds();
    pdf_worker::RecognisedPages pages(bytes, request->use_cache ? &cache : nullptr, sink,
                                      [&](std::uint32_t done, std::uint32_t count) {
                                        written = written && pdf_worker::WriteAll(
                                                                 kAnswerFd, protocol::EncodeProgress({done, count}));
                                        BoundPageCpuTime(page_cpu_seconds);  // the next page's
                                      });
    pdf_worker::ReadPdfText(bytes, request->capacity_bytes, text, sink, &pages);
    BoundPageCpuTime(std::nullopt);
    if (!written) return false;
  } else {
    pdf_worker::ReadPdfText(bytes, request->capacity_bytes, text, sink);
  }
  document.reset();

  const std::string block = protocol::EncodeMessageBlock(sink.messages);
  const auto answer = protocol::EncodeAnswerHeader({text.bytes().size(), static_cast<std::uint32_t>(block.size())});
  return pdf_worker::WriteAll(kAnswerFd, answer) && pdf_worker::WriteAll(kAnswerFd, BytesOf(text.bytes())) &&
         pdf_worker::WriteAll(kAnswerFd, BytesOf(block));
}

}  // namespace

int main() {
  Prepare();
  bool input_ended = false;
  while (ServeOne(input_ended)) {
  }
  return input_ended ? 0 : 1;
}
