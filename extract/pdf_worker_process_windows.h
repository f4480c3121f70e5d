// One running worker program of the general text and recognition profiles,
// seen from the engine on Windows: its process, in a job object of its own,
// and two pipes to its stdin and stdout. The same interface as on Linux
// (extract/pdf_worker_process_posix.h): it moves bytes before a deadline,
// and kills.
//
// Not shared between threads: each calling thread has its own.
#pragma once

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

  // Starts `program` (a UTF-8 path; CreateProcessW, no console window) in a
  // job object that kills it when this process lets go of the job, even by
  // crashing, and whose memory limit the worker sets for each document (it
  // finds the job's handle in KESTRUNE_WORKER_JOB). Its stdin and stdout
  // are pipes, and it inherits no other handle of this process. The
  // environment is this process's with OMP_THREAD_LIMIT=1. False when it
  // cannot be started.
  bool Start(const std::string& program);

  // Whether a started worker is still there; one that ended on its own is
  // let go here, so that the next document starts a new one.
  bool Running();

  // Writes every byte, or reads exactly `bytes.size()` bytes, before
  // `deadline`. False when the deadline passes first, the worker has gone,
  // or `cancel` (may be null, looked at every kCancelSlice while waiting)
  // turns true; the caller then stops it.
  bool Write(std::span<const unsigned char> bytes, Deadline deadline, const std::atomic<bool>* cancel = nullptr);
  bool Read(std::span<unsigned char> bytes, Deadline deadline, const std::atomic<bool>* cancel = nullptr);

  static constexpr std::chrono::milliseconds kCancelSlice{50};

  // Kills the worker (TerminateProcess), waits until it is gone and closes
  // the pipes and the job. Nothing when none runs.
  void Stop();

  // The worker bounds no CPU time of its own on Windows (the engine's clock
  // bounds a recognised page there), so it never ends at such a bound.
  bool EndedAtItsCpuBound() { return false; }

 private:
  // Handles as void* here, so that this header needs no <windows.h>.
  bool Transfer(bool writing, unsigned char* data, std::size_t size, Deadline deadline,
                const std::atomic<bool>* cancel);
  void CloseAll();

  void* process_ = nullptr;
  void* job_ = nullptr;
  void* request_pipe_ = nullptr;  // the worker's stdin, overlapped here
  void* answer_pipe_ = nullptr;   // the worker's stdout, overlapped here
  void* event_ = nullptr;         // signalled when an overlapped transfer ends
};

}  // namespace extract
