#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <csignal>

#include "pdf_worker/worker_setup.h"

namespace pdf_worker {
namespace {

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

// poppler and the libraries under it (fontconfig, the font engine) may still
// write to stderr past the silenced error function; the engine's callers own
// their stderr, and a message from a worker there would be noise.
void SilenceStandardError() {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  dup2(null, STDERR_FILENO);
  close(null);
}

}  // namespace

void PrepareWorkerProcess() {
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
  // stdin, and the first read sees the end of input.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// Sets the soft limit only, so that the next, larger document may raise it
// again. AddressSanitizer has reserved terabytes of shadow memory before
// main, so under it any limit would make every later mapping fail: the
// sanitizer builds run without one.
void BoundMemory(std::uint64_t document_bytes, bool recognise) {
  if (kUnderAddressSanitizer) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return;
  rlim_t wanted = static_cast<rlim_t>(kWorkBytes + (recognise ? kRecognitionBytes : 0) + document_bytes);
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_AS, &limit);
}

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

std::chrono::nanoseconds DocumentClock() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

}  // namespace pdf_worker
