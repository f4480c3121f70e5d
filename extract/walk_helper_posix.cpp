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
// thread runs on. Left to itself, the scheduler most often put the new
// thread in the queue of its parent's processor, busy with libdeflate, and
// the walk ran only once the parent waited for it: the two ran one after
// the other (a 1 MB page scan with a 3.9 MB mask: 7.3 ms a process against
// 5.9 ms kept off, hyperfine). Only a hint: when it cannot be given, the
// helper runs wherever the scheduler puts it.
void KeepOffThisProcessor(pthread_t helper) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
  const int here = sched_getcpu();
  if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &allowed)) return;
  CPU_CLR(here, &allowed);
  pthread_setaffinity_np(helper, sizeof allowed, &allowed);
}

}  // namespace

WalkHelper::~WalkHelper() {
  Stop();
  if (running_) pthread_join(thread_, nullptr);
}

void WalkHelper::Stop() {
  if (!running_ || stopping_) return;
  state_.store(kQuit, std::memory_order_release);
  state_.notify_one();
  stopping_ = true;
}

bool WalkHelper::Start(std::span<const unsigned char> stream) {
  if (stopping_) {
    pthread_join(thread_, nullptr);
    running_ = false;
    stopping_ = false;
  }
  stream_ = stream;
  state_.store(kPosted, std::memory_order_release);
  if (running_) {
    state_.notify_one();
    return true;
  }
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, kStackBytes);
  running_ = pthread_create(&thread_, &attributes, &WalkHelper::Run, this) == 0;
  pthread_attr_destroy(&attributes);
  if (!running_) {
    state_.store(kIdle, std::memory_order_relaxed);
    return false;
  }
  KeepOffThisProcessor(thread_);
  return true;
}

DeflateWalk WalkHelper::Wait() {
  for (;;) {
    const std::uint32_t state = state_.load(std::memory_order_acquire);
    if (state == kWalked) break;
    state_.wait(state, std::memory_order_acquire);
  }
  state_.store(kIdle, std::memory_order_relaxed);
  return walk_;
}

void* WalkHelper::Run(void* self) {
  static_cast<WalkHelper*>(self)->Serve();
  return nullptr;
}

void WalkHelper::Serve() {
  for (;;) {
    std::uint32_t state = state_.load(std::memory_order_acquire);
    while (state != kPosted && state != kQuit) {
      state_.wait(state, std::memory_order_acquire);
      state = state_.load(std::memory_order_acquire);
    }
    if (state == kQuit) return;
    walk_ = WalkZlibStream(stream_);
    state_.store(kWalked, std::memory_order_release);
    state_.notify_one();
  }
}

}  // namespace extract
