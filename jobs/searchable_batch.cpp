#include "jobs/searchable_batch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "journal/journal.h"

namespace jobs {
namespace {

constexpr std::chrono::milliseconds kWaitSlice{10};

struct PageCounts : extract::PageProgress {
  void PagesFound(std::uint32_t pages) override { found += pages; }
  void PageDone() override { ++done; }
  std::atomic<std::uint64_t> found{0};
  std::atomic<std::uint64_t> done{0};
};

// What the job's thread hands the caller's.
struct Outcomes {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::pair<std::size_t, SearchableDocument>> rows;
  bool finished = false;
};

}  // namespace

std::size_t MakeSearchableBatch(const SearchableBatchInput& input, const SearchableBatchHooks& hooks,
                                const std::function<void(std::size_t index, const SearchableDocument&)>& on_row) {
  std::atomic<bool> cancel{false};
  PageCounts pages;
  extract::ExtractOptions extraction = input.extraction;
  extraction.cancel = &cancel;
  extraction.page_progress = &pages;
  files::JournalBatch journal(input.journal_path, input.origin);
  Outcomes outcomes;

  std::thread job([&] {
    for (std::size_t index = 0; index < input.native_paths.size() && !cancel.load(); ++index) {
      bool cancelled = false;
      SearchableDocument document =
          MakeSearchableInPlace(input.native_paths[index], input.force, extraction, journal, &cancelled);
      if (cancelled) break;
      // The journal is free while the next document is recognised, which
      // may take minutes: other programs may write to it meanwhile.
      journal.Release();
      const bool stop = document.outcome == SearchableOutcome::kNotRecorded;
      {
        const std::lock_guard<std::mutex> lock(outcomes.mutex);
        outcomes.rows.emplace_back(index, std::move(document));
      }
      outcomes.ready.notify_one();
      if (stop) break;
    }
    {
      const std::lock_guard<std::mutex> lock(outcomes.mutex);
      outcomes.finished = true;
    }
    outcomes.ready.notify_one();
  });

  // Whatever the caller's code does (also when it throws), the job's thread
  // stops and is joined before its journal and outcomes go.
  struct JoinAtExit {
    std::atomic<bool>& cancel;
    std::thread& job;
    ~JoinAtExit() {
      if (!job.joinable()) return;
      cancel = true;
      job.join();
    }
  } join_at_exit{cancel, job};

  std::size_t reached = 0;
  bool stopped = false;
  for (;;) {
    std::deque<std::pair<std::size_t, SearchableDocument>> rows;
    bool finished = false;
    {
      std::unique_lock<std::mutex> lock(outcomes.mutex);
      outcomes.ready.wait_for(lock, kWaitSlice, [&] { return outcomes.finished || !outcomes.rows.empty(); });
      rows.swap(outcomes.rows);
      finished = outcomes.finished;
    }
    for (auto& [index, document] : rows) {
      reached = index + 1;
      if (document.outcome == SearchableOutcome::kNotRecorded) stopped = true;
      on_row(index, document);
    }
    if (finished) break;
    if (!stopped && hooks.keep_going && !hooks.keep_going(pages.done.load(), pages.found.load())) {
      stopped = true;
      cancel = true;
    }
  }
  job.join();
  journal.End();
  return reached;
}

}  // namespace jobs
