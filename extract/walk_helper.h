// The second thread of the fast inflater (extract/fast_inflater.h): it walks
// a stream (WalkZlibStream) while the fast inflater's own thread inflates
// it.
//
// One thread serves every stream of a document, started at the first and
// told to end after the last (Stop), which it then does while the owner
// goes on: for a document of many page images that is one thread start, not
// one for each, and the owner never waits for a thread to wind down (the
// walk's result is handed over as soon as it is made; the thread is joined
// at the next Start or when the helper is destroyed, long after it ended). Linux only (extract/walk_helper_posix.cpp), as
// the fast inflater.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <span>

#include "extract/deflate_walk.h"

namespace extract {

class WalkHelper {
 public:
  WalkHelper() = default;
  WalkHelper(const WalkHelper&) = delete;
  WalkHelper& operator=(const WalkHelper&) = delete;
  ~WalkHelper();

  // Has `stream` walked on the helper's thread. False when there is no
  // thread to be had (none is running then), and nothing was started. Each
  // Start that returns true is followed by one Wait.
  bool Start(std::span<const unsigned char> stream);

  // The walk of the stream given to Start, once it is made.
  DeflateWalk Wait();

  // Tells the thread, if one runs, to end, without waiting for it.
  void Stop();

 private:
  enum State : std::uint32_t { kIdle, kPosted, kWalked, kQuit };
  static void* Run(void* self);
  void Serve();

  std::atomic<std::uint32_t> state_{kIdle};
  std::span<const unsigned char> stream_;
  DeflateWalk walk_;
  pthread_t thread_{};
  bool running_ = false;   // a thread was started and not yet joined
  bool stopping_ = false;  // and was told to end
};

}  // namespace extract
