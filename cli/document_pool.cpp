#include "cli/document_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cli {
namespace {

struct Slot {
  bool done = false;
  DocumentReport report;
};

}  // namespace

void ExtractEach(const std::vector<std::string>& native_paths, const extract::ExtractOptions& options,
                 unsigned jobs, const ExamineText& examine, const DeliverReport& deliver) {
  const std::size_t count = native_paths.size();
  auto process = [&](DocumentReader& reader, std::size_t index) {
    ExtractedDocument document = reader.Extract(native_paths[index]);
    if (document.loaded) examine(index, document);
    return DocumentReport{document.loaded, std::move(document.messages)};
  };

  const std::size_t thread_count = std::min<std::size_t>(jobs, count);
  if (thread_count <= 1) {
    DocumentReader reader(options);
    for (std::size_t index = 0; index < count; ++index) deliver(index, process(reader, index));
    return;
  }

  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};

  std::vector<std::thread> threads;
  threads.reserve(thread_count);
  for (std::size_t t = 0; t < thread_count; ++t) {
    threads.emplace_back([&] {
      DocumentReader reader(options);
      for (std::size_t index = next++; index < count; index = next++) {
        DocumentReport report = process(reader, index);
        {
          std::lock_guard lock(mutex);
          slots[index].report = std::move(report);
          slots[index].done = true;
        }
        finished.notify_one();
      }
    });
  }

  for (std::size_t index = 0; index < count; ++index) {
    DocumentReport report;
    {
      std::unique_lock lock(mutex);
      finished.wait(lock, [&] { return slots[index].done; });
      report = std::move(slots[index].report);
    }
    deliver(index, report);
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace cli
