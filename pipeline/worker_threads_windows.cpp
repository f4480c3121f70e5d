/*
 * Runs each slot's work on a std::thread, whose joinable state alone marks the slot as taken, from
 * Start until Join.
 */
#include <system_error>
#include <thread>
#include <vector>

#include "pipeline/worker_threads.h"

namespace pipeline {

struct WorkerThreads::Parts {
  std::vector<std::thread> threads;
};

WorkerThreads::WorkerThreads(std::size_t slots) : m_parts(std::make_unique<Parts>()) {
  m_parts->threads.resize(slots);
}

WorkerThreads::~WorkerThreads() {
  // Destroying a std::thread that is still joinable would end the program.
  for (std::size_t slot = 0; slot < m_parts->threads.size(); ++slot) Join(slot);
}

bool WorkerThreads::Start(std::size_t slot, std::function<void()> run) {
  if (slot >= m_parts->threads.size()) return false;
  std::thread& thread = m_parts->threads[slot];
  // A thread that has finished but was not joined still holds its slot.
  if (thread.joinable()) return false;
  try {
    thread = std::thread(std::move(run));
  } catch (const std::system_error&) {
    // The constructor threw before the assignment, so the slot stays free.
    return false;
  }
  return true;
}

void WorkerThreads::Join(std::size_t slot) {
  if (slot >= m_parts->threads.size()) return;
  std::thread& thread = m_parts->threads[slot];
  if (thread.joinable()) thread.join();
}

}  // namespace pipeline
