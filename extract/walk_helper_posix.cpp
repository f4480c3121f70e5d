#include "extract/walk_helper.h"

#include <sched.h>

#include <cstddef>

namespace extract {
namespace {

// The walk keeps three codes of about 17 KiB on its stack; a sanitizer's
// build takes a few times that. Far less than the default 8 MiB, whose
// unused part the thread hands back (madvise) when it ends.
constexpr std::size_t kStackBytes = std::size_t{1} << 20;

// Lets the helper run on any of the process's processors but the one this
// thread runs on, from its start. Left to itself, the scheduler most often
// put the new thread in the queue of its parent's processor, busy with
// libdeflate, and the two ran one after the other (a 1 MB page scan with a
// 3.9 MB mask: 7.3 ms a process against 5.9 ms kept off, hyperfine). Set on
// the thread once started, it now and then came too late: the new thread
// had taken the processor from its parent and walked the whole stream there
// first (libdeflate 2 ms late). So it is set in the attributes the thread
// is created with. Only a hint: when it cannot be given, the helper runs
// wherever the scheduler puts it. True when the attributes now carry it.
bool KeepOffThisProcessor(pthread_attr_t& attributes) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return false;
  const int here = sched_getcpu();
  if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &allowed)) return false;
  CPU_CLR(here, &allowed);
  return pthread_attr_setaffinity_np(&attributes, sizeof allowed, &allowed) == 0;
}

// A thread of `stack_bytes` running `run(self)`, off this processor where it
// can be. The C library refuses the whole thread when it cannot give it the
// processors asked for (one taken offline meanwhile): then it is started
// again without them.
bool StartThread(pthread_t& thread, std::size_t stack_bytes, void* (*run)(void*), void* self) {
  for (const bool keep_off : {true, false}) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, stack_bytes);
    const bool kept_off = keep_off && KeepOffThisProcessor(attributes);
    const bool started = pthread_create(&thread, &attributes, run, self) == 0;
    pthread_attr_destroy(&attributes);
    if (started || !kept_off) return started;
  }
  return false;
}

}  // namespace

void WalkHelper::Finish() {
  if (!started_) return;
  pthread_join(thread_, nullptr);
  started_ = false;
}

bool WalkHelper::Start(std::span<const unsigned char> stream) {
  Finish();
  stream_ = stream;
  walked_.store(0, std::memory_order_relaxed);
  started_ = StartThread(thread_, kStackBytes, &WalkHelper::Run, this);
  return started_;
}

DeflateWalk WalkHelper::Wait() {
  while (walked_.load(std::memory_order_acquire) == 0) walked_.wait(0, std::memory_order_acquire);
  return walk_;
}

void* WalkHelper::Run(void* self) {
  auto& helper = *static_cast<WalkHelper*>(self);
  helper.walk_ = WalkZlibStream(helper.stream_);
  helper.walked_.store(1, std::memory_order_release);
  helper.walked_.notify_one();
  return nullptr;
}

}  // namespace extract
