// The second thread of the fast inflater (extract/fast_inflater.h): it walks
// a stream (WalkZlibStream) while the fast inflater's own thread inflates
// it.
//
// The walk is handed over as soon as it is made, without waiting for the
// thread to wind down; the thread ends by itself and is joined when the
// next stream starts one, or at Finish (the end of the document), by when
// it has long ended. So no thread of the helper outlives the document: a
// thread still there makes every later unmapping of the process, and its
// end, wait for the thread's processor. Linux only
// (extract/walk_helper_posix.cpp), as the fast inflater.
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
  ~WalkHelper() { Finish(); }

  // Has `stream` walked on a thread of its own. False when there is no
  // thread to be had, and nothing was started. Each Start that returns true
  // is followed by one Wait.
  bool Start(std::span<const unsigned char> stream);

  // The walk of the stream given to Start, once it is made.
  DeflateWalk Wait();

  // Joins the thread of the last stream, if there is one.
  void Finish();

 private:
  static void* Run(void* self);

  std::atomic<std::uint32_t> walked_{0};
  std::span<const unsigned char> stream_;
  DeflateWalk walk_;
  pthread_t thread_{};
  bool started_ = false;  // a thread was started and not yet joined
};

}  // namespace extract
