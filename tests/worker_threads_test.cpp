// The pipeline's worker threads and the one region of its readers' buffers:
// each thread and each reader has room of its own, all of it usable.
#include "pipeline/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#include "pipeline/reader_region.h"

namespace {

// Fills 256 KiB of its own stack with its slot's byte, waits until every
// thread has done so (or 20 seconds have passed), then checks it: stacks
// that overlapped, or were too small for it, would show another thread's
// bytes or crash.
void FillAndCheckStack(unsigned char mark, std::atomic<int>& filled, int threads, std::atomic<int>& intact) {
  unsigned char bytes[256 << 10];  // well within the smallest default stack (1 MiB on Windows)
  std::memset(bytes, mark, sizeof bytes);
  ++filled;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (filled.load() < threads && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  bool same = true;
  for (unsigned char byte : bytes) same = same && byte == mark;
  if (same) ++intact;
}

TEST(WorkerThreads, EachSlotRunsOnAStackOfItsOwn) {
  constexpr int kThreads = 6;
  std::atomic<int> filled{0};
  std::atomic<int> intact{0};
  {
    pipeline::WorkerThreads threads(kThreads);
    for (int slot = 0; slot < kThreads; ++slot) {
      ASSERT_TRUE(threads.Start(slot, [&, slot] {
        FillAndCheckStack(static_cast<unsigned char>(0x40 + slot), filled, kThreads, intact);
      }));
    }
    // A slot whose thread runs, and one that does not exist, take no other.
    EXPECT_FALSE(threads.Start(0, [] {}));
    EXPECT_FALSE(threads.Start(kThreads, [] {}));
    threads.Join(1);
    threads.Join(kThreads);
  }  // the rest joined here
  EXPECT_EQ(intact.load(), kThreads);
}

TEST(WorkerThreads, ASlotJoinedIsStartedAgain) {
  pipeline::WorkerThreads threads(2);
  int runs = 0;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(threads.Start(1, [&] { ++runs; })) << round;
    threads.Join(1);
  }
  threads.Join(0);  // never started: nothing to wait for
  EXPECT_EQ(runs, 3);
}

TEST(ReaderRegion, EachReaderHasItsOwnPartsAndNoLess) {
  constexpr std::size_t kReaders = 3;
  constexpr std::uint32_t kCapacity = 5000;
  constexpr std::size_t kDocument = 100000;
  pipeline::ReaderRegion region(kReaders, kCapacity, kDocument);
#ifndef __linux__
  EXPECT_TRUE(region.Place(0).text.empty());
  GTEST_SKIP() << "the region is made on Linux only";
#endif
  // Every part written whole with its own byte, then read back: parts that
  // overlapped, or were shorter than asked, would show another's bytes.
  std::vector<pipeline::ReaderPlace> places;
  for (std::size_t reader = 0; reader < kReaders; ++reader) {
    const pipeline::ReaderPlace place = region.Place(reader);
    ASSERT_GE(place.text.size(), kCapacity + 1) << reader;
    ASSERT_GE(place.document.size(), kDocument) << reader;
    std::memset(place.text.data(), static_cast<int>(2 * reader + 1), place.text.size());
    std::memset(place.document.data(), static_cast<int>(2 * reader + 2), place.document.size());
    places.push_back(place);
  }
  for (std::size_t reader = 0; reader < kReaders; ++reader) {
    const auto all = [](std::span<unsigned char> part, unsigned char mark) {
      for (unsigned char byte : part)
        if (byte != mark) return false;
      return true;
    };
    EXPECT_TRUE(all(places[reader].text, static_cast<unsigned char>(2 * reader + 1))) << reader;
    EXPECT_TRUE(all(places[reader].document, static_cast<unsigned char>(2 * reader + 2))) << reader;
  }
  EXPECT_TRUE(region.Place(kReaders).text.empty());
  EXPECT_TRUE(region.Place(kReaders).document.empty());
}

}  // namespace
