// One running worker program of the general text profile, seen from the
// engine: its pid and the two pipes to its stdin and stdout. It knows nothing
// of the frames that pass (extract/pdf_worker_protocol.h); it moves bytes
// before a deadline, and kills and reaps.
//
// Not shared between threads: each calling thread has its own.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <span>
#include <string>

namespace extract {

using Deadline = std::chrono::steady_clock::time_point;

class PdfWorkerProcess {
 public:
  PdfWorkerProcess() = default;
  PdfWorkerProcess(const PdfWorkerProcess&) = delete;
  PdfWorkerProcess& operator=(const PdfWorkerProcess&) = delete;
  ~PdfWorkerProcess() { Stop(); }

  // Starts `program` (posix_spawn, no shell, the environment of this
  // process with OMP_THREAD_LIMIT=1) with a pipe on its stdin and one on its stdout, both
  // close-on-exec here so that no other child holds them. False when it
  // cannot be started.
  bool Start(const std::string& program);

  // Whether a started worker is still there. One that ended on its own since
  // the last call (the system's out-of-memory killer, a signal from outside)
  // is reaped here, so that the next document starts a new one.
  bool Running();

  // Writes every byte, or reads exactly `bytes.size()` bytes, before
  // `deadline`. False when the deadline passes first, the worker has gone
  // (its end of the pipe closed), or `cancel` (may be null, looked at every
  // kCancelSlice while waiting) turns true; the caller then stops it.
  bool Write(std::span<const unsigned char> bytes, Deadline deadline, const std::atomic<bool>* cancel = nullptr);
  bool Read(std::span<unsigned char> bytes, Deadline deadline, const std::atomic<bool>* cancel = nullptr);

  static constexpr std::chrono::milliseconds kCancelSlice{50};

  // After a read or write fell short: whether the worker ended itself at its
  // bound of CPU time (SIGXCPU, the bound of a recognised page), which is a
  // time bound that passed rather than a failure. Waits up to `wait` for a
  // worker whose pipe closed to be reaped; reaps it when it has ended.
  bool EndedAtItsCpuBound(std::chrono::milliseconds wait = std::chrono::milliseconds(200));

  // Kills the worker (SIGKILL, whatever it is doing: between documents it
  // holds nothing worth an orderly end) and reaps it, and closes the pipes.
  // Nothing when none runs.
  void Stop();

 private:
  void ClosePipes();

  pid_t pid_ = -1;
  int request_fd_ = -1;  // the worker's stdin, non-blocking here
  int answer_fd_ = -1;   // the worker's stdout, non-blocking here
};

}  // namespace extract
