// What the worker program does to its own process, per platform
// (worker_setup_posix.cpp, worker_setup_windows.cpp): its set-up before the
// first request, the memory bound of each document, and the time bounds of
// recognition.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace pdf_worker {

// The memory this process may take while it reads one document: 1 GiB for
// poppler's work (and the program's own mappings, a few tens of MB), plus
// the document, which is held once, in the request buffer that poppler
// reads in place. An allocation beyond it fails, and poppler then ends the
// process (its allocator aborts), which the engine reports as a worker that
// died. A recognition adds the page image (at most kMostImageBytes) and
// Tesseract's work on it, a few times the image.
inline constexpr std::uint64_t kWorkBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kRecognitionBytes = std::uint64_t{2} << 30;

// Before the first request: stderr silenced, no core files or crash
// dialogs, the end of the engine noticed, and on Windows the data folders
// shipped beside the program made known to poppler and Tesseract.
void PrepareWorkerProcess();

// The bound for the document about to be read (see kWorkBytes): the address
// space's soft limit on Linux, a job object's process memory limit on
// Windows. A larger document later may raise it again.
void BoundMemory(std::uint64_t document_bytes, bool recognise);

// The CPU time this process may use until the next recognised page is done:
// what it has used so far plus `seconds` (on Linux the soft RLIMIT_CPU: past
// it the kernel sends SIGXCPU, which ends the process, and the engine counts
// that as the page's time bound). Nothing: no bound, between documents and
// for the general text row. On Windows nothing is set: there the engine's
// clock bounds a recognised page by the same number of seconds.
void BoundPageCpuTime(std::optional<std::uint32_t> seconds);

// The clock of a recognised document's bound (DOCUMENT_TIMEOUT), read
// before each page: on Linux this process's own CPU time, user and system,
// as the page's bound counts it, so that a busy machine does not use it up;
// on Windows, where no CPU bound is set, the time on the clock. Only the
// difference of two readings means anything.
std::chrono::nanoseconds DocumentClock();

}  // namespace pdf_worker
