#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "pipeline/worker_threads.h"

namespace pipeline {
namespace {

// The stack a thread gets when it asks for none (the C library's default,
// which follows the stack limit), in whole pages.
std::size_t DefaultStackBytes(std::size_t page_bytes) {
  pthread_attr_t attributes;
  std::size_t bytes = 0;
  if (pthread_attr_init(&attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &bytes);
    pthread_attr_destroy(&attributes);
  }
  if (bytes == 0) bytes = std::size_t{8} << 20;
  return (bytes + page_bytes - 1) / page_bytes * page_bytes;
}

extern "C" void* RunSlot(void* run) {
  (*static_cast<std::function<void()>*>(run))();
  return nullptr;
}

}  // namespace

struct WorkerThreads::Parts {
  std::vector<pthread_t> threads;
  std::vector<char> running;  // whether the slot's thread is started and not joined
  std::vector<std::function<void()>> runs;
  // Each slot a guard page and the stack above it; null when the mapping
  // could not be made (the C library's own stacks then).
  unsigned char* stacks = nullptr;
  std::size_t mapped_bytes = 0;
  std::size_t guard_bytes = 0;
  std::size_t stack_bytes = 0;

  void MapStacks(std::size_t slots) {
    const long page = sysconf(_SC_PAGESIZE);
    guard_bytes = page > 0 ? static_cast<std::size_t>(page) : 4096;
    stack_bytes = DefaultStackBytes(guard_bytes);
    const std::size_t slot_bytes = guard_bytes + stack_bytes;
    if (slots == 0 || slot_bytes > SIZE_MAX / slots) return;
    mapped_bytes = slots * slot_bytes;
    // A stack costs only the pages its thread touches.
    void* mapped = mmap(nullptr, mapped_bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapped == MAP_FAILED) return;
    stacks = static_cast<unsigned char*>(mapped);
#ifdef MADV_NOHUGEPAGE
    // A stack's first touch is to cost a small page, not a 2 MiB one.
    madvise(stacks, mapped_bytes, MADV_NOHUGEPAGE);
#endif
    // The mapping's first fault sets up what all its faults share, under the
    // lock of the address space: taken here, before any of its threads runs,
    // and shared by the stacks that the guard pages split off below. (The
    // top of the last stack: where its thread begins.)
    *static_cast<volatile unsigned char*>(stacks + mapped_bytes - 1) = 0;
    for (std::size_t slot = 0; slot < slots; ++slot) {
      if (mprotect(stacks + slot * slot_bytes, guard_bytes, PROT_NONE) != 0) {
        munmap(stacks, mapped_bytes);
        stacks = nullptr;
        return;
      }
    }
  }
};

WorkerThreads::WorkerThreads(std::size_t slots) : m_parts(std::make_unique<Parts>()) {
  m_parts->threads.resize(slots);
  m_parts->running.resize(slots, 0);
  m_parts->runs.resize(slots);
  // One slot is one thread: nothing to share a mapping with.
  if (slots > 1) m_parts->MapStacks(slots);
}

WorkerThreads::~WorkerThreads() {
  for (std::size_t slot = 0; slot < m_parts->threads.size(); ++slot) Join(slot);
  if (m_parts->stacks) munmap(m_parts->stacks, m_parts->mapped_bytes);
}

bool WorkerThreads::Start(std::size_t slot, std::function<void()> run) {
  Parts& parts = *m_parts;
  if (slot >= parts.threads.size() || parts.running[slot]) return false;
  parts.runs[slot] = std::move(run);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  if (parts.stacks) {
    unsigned char* stack = parts.stacks + slot * (parts.guard_bytes + parts.stack_bytes) + parts.guard_bytes;
    pthread_attr_setstack(&attributes, stack, parts.stack_bytes);
  }
  const bool started = pthread_create(&parts.threads[slot], &attributes, RunSlot, &parts.runs[slot]) == 0;
  pthread_attr_destroy(&attributes);
  parts.running[slot] = started;
  return started;
}

void WorkerThreads::Join(std::size_t slot) {
  Parts& parts = *m_parts;
  if (slot >= parts.threads.size() || !parts.running[slot]) return;
  pthread_join(parts.threads[slot], nullptr);
  parts.running[slot] = 0;
}

}  // namespace pipeline
