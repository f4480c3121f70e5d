#include "cli/document_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>

#include "cli/output.h"

namespace cli {
namespace {

struct Slot {
  bool done = false;
  DocumentReport report;
  std::exception_ptr error;  // what reading or `examine` threw
};

// The threads that started. However the calling thread leaves, the
// documents not yet taken are withdrawn (the next index is set past the
// end) and every thread is joined.
class Workers {
 public:
  Workers(std::atomic<std::size_t>& next, std::size_t count) : m_next(next), m_count(count) {}
  ~Workers() {
    m_next = m_count;
    for (std::thread& thread : threads) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  std::vector<std::thread> threads;

 private:
  std::atomic<std::size_t>& m_next;
  std::size_t m_count;
};

}  // namespace

std::thread StartSystemThread(std::function<void()> body) { return std::thread(std::move(body)); }

void ExtractEach(const std::vector<std::string>& native_paths, const extract::ExtractOptions& options,
                 unsigned jobs, const ExamineText& examine, const DeliverReport& deliver,
                 const StartThread& start_thread) {
  const std::size_t count = native_paths.size();
  auto process = [&](DocumentReader& reader, std::size_t index) {
    ExtractedDocument document = reader.Extract(native_paths[index]);
    if (document.loaded) examine(index, document);
    return DocumentReport{document.loaded, std::move(document.messages)};
  };
  auto run_on_calling_thread = [&] {
    DocumentReader reader(options);
    for (std::size_t index = 0; index < count; ++index) deliver(index, process(reader, index));
  };

  const std::size_t thread_count = std::min<std::size_t>(jobs, count);
  if (thread_count <= 1) {
    run_on_calling_thread();
    return;
  }

  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};
  // Every index a thread takes ends as a done slot, with its report or the
  // exception, so the calling thread never waits for a document in vain.
  auto work = [&] {
    std::optional<DocumentReader> reader;
    for (std::size_t index = next++; index < count; index = next++) {
      DocumentReport report;
      std::exception_ptr error;
      try {
        if (!reader) reader.emplace(options);
        report = process(*reader, index);
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex);
        slots[index].report = std::move(report);
        slots[index].error = error;
        slots[index].done = true;
      }
      finished.notify_one();
    }
  };

  Workers workers(next, count);
  workers.threads.reserve(thread_count);
  std::error_code refusal;
  for (std::size_t t = 0; t < thread_count; ++t) {
    try {
      workers.threads.push_back(start_thread(work));
    } catch (const std::system_error& error) {
      // The threads that did start take the documents on their own.
      refusal = error.code();
      break;
    }
  }
  if (workers.threads.empty()) {
    PrintNotice("no thread could be started (" + refusal.message() + "); the documents are read one at a time");
    run_on_calling_thread();
    return;
  }

  for (std::size_t index = 0; index < count; ++index) {
    DocumentReport report;
    std::exception_ptr error;
    {
      std::unique_lock lock(mutex);
      finished.wait(lock, [&] { return slots[index].done; });
      report = std::move(slots[index].report);
      error = slots[index].error;
    }
    if (error) std::rethrow_exception(error);
    deliver(index, report);
  }
}

}  // namespace cli
