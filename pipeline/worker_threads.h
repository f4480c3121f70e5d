// The pipeline's worker threads, in numbered slots. On Linux their stacks
// are taken from one mapping made (with every stack's guard page) before the
// first thread starts and given back after the last is joined: a thread
// whose stack the C library maps, protects, trims and unmaps itself takes
// the lock of the address space four times, and the workers already running
// (reading, faulting their pages in) waited for it and it for them, some
// milliseconds at a time on a busy machine. Elsewhere the threads are
// std::thread's.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace pipeline {

class WorkerThreads {
 public:
  explicit WorkerThreads(std::size_t slots);
  // Joins every thread still running.
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Starts slot's thread running `run`; false when the system refuses a
  // thread (a task limit, no memory for a stack), the slot is taken or
  // there is no such slot.
  bool Start(std::size_t slot, std::function<void()> run);
  // Waits for slot's thread to end; nothing when none was started (or
  // there is no such slot).
  void Join(std::size_t slot);

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

}  // namespace pipeline
