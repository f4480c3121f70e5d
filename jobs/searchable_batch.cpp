#include "jobs/searchable_batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "files/file_system.h"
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

// A document read and answered by the worker, waiting for its turn.
struct Recognised {
  std::uint64_t reserved = 0;  // its bytes of the budget
  std::string original;
  extract::SearchableResult result;
};

// What the recognising threads and the caller's share.
class Shared {
 public:
  Shared(std::size_t documents, std::size_t ahead, std::uint64_t budget)
      : m_slots(documents), m_ahead(ahead), m_budget(budget) {}

  // The next document to recognise, once it is at most `ahead` past the one
  // in turn; nothing once stopped or past the last.
  std::optional<std::size_t> Take() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_room.wait(lock, [&] { return m_stopped || m_nextToTake >= m_slots.size() || m_nextToTake < m_inTurn + m_ahead; });
    if (m_stopped || m_nextToTake >= m_slots.size()) return std::nullopt;
    return m_nextToTake++;
  }

  // The bytes of document `index`, taken in list order, so that those in
  // turn first always get theirs: within the budget beside the documents
  // held, or alone. False once stopped.
  bool Reserve(std::size_t index, std::uint64_t bytes) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_room.wait(lock, [&] {
      return m_stopped || (index == m_nextReserved && (m_held == 0 || m_held + bytes <= m_budget));
    });
    if (m_stopped) return false;
    m_held += bytes;
    ++m_nextReserved;
    lock.unlock();
    m_room.notify_all();
    return true;
  }

  // A document put in place gives its bytes back.
  void Release(std::uint64_t bytes) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_held -= bytes;
    }
    m_room.notify_all();
  }

  void Put(std::size_t index, Recognised recognised) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_slots[index] = std::move(recognised);
    }
    m_ready.notify_all();
  }

  // Document `index`, waiting at most `timeout` for it.
  std::optional<Recognised> TakeInTurn(std::size_t index, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_ready.wait_for(lock, timeout, [&] { return m_slots[index].has_value(); })) return std::nullopt;
    std::optional<Recognised> recognised = std::move(m_slots[index]);
    m_slots[index].reset();
    m_inTurn = index + 1;
    lock.unlock();
    m_room.notify_all();
    return recognised;
  }

  // No document is taken after this; `cancel` stops those under way.
  void Stop(std::atomic<bool>& cancel) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_stopped = true;
      cancel = true;
    }
    m_room.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_room;
  std::condition_variable m_ready;
  std::vector<std::optional<Recognised>> m_slots;
  const std::size_t m_ahead;
  const std::uint64_t m_budget;
  std::size_t m_nextToTake = 0;
  std::size_t m_inTurn = 0;
  std::size_t m_nextReserved = 0;
  std::uint64_t m_held = 0;
  bool m_stopped = false;
};

}  // namespace

std::size_t MakeSearchableBatch(const SearchableBatchInput& input, const SearchableBatchHooks& hooks,
                                const std::function<void(std::size_t index, const SearchableDocument&)>& on_row) {
  const std::size_t documents = input.native_paths.size();
  const std::size_t workers = std::min<std::size_t>(input.workers, documents);
  std::atomic<bool> cancel{false};
  PageCounts pages;
  extract::ExtractOptions extraction = input.extraction;
  extraction.cancel = &cancel;
  extraction.page_progress = &pages;
  Shared shared(documents, std::max<std::size_t>(workers, 1), input.budget_bytes);

  // Each thread keeps its worker program from one document to the next
  // (extract/searchable_pdf.h), and stops it when the thread ends.
  std::vector<std::thread> threads;
  // Whatever the caller's code does (also when it throws), the threads stop
  // and are joined before what they share goes.
  struct JoinAtExit {
    Shared& shared;
    std::atomic<bool>& cancel;
    std::vector<std::thread>& threads;
    ~JoinAtExit() {
      shared.Stop(cancel);
      for (std::thread& thread : threads) thread.join();
    }
  } join_at_exit{shared, cancel, threads};
  const auto recognise = [&](std::size_t index) {
    Recognised recognised;
    recognised.result = ReadSearchable(input.native_paths[index], input.force, extraction, recognised.original);
    return recognised;
  };
  for (std::size_t worker = 0; worker < workers; ++worker) {
    try {
      threads.emplace_back([&] {
        while (const std::optional<std::size_t> index = shared.Take()) {
          const std::uint64_t bytes = 2 * files::FileBytes(input.native_paths[*index]);
          if (!shared.Reserve(*index, bytes)) return;
          Recognised recognised = recognise(*index);
          recognised.reserved = bytes;
          shared.Put(*index, std::move(recognised));
        }
      });
    } catch (const std::system_error&) {
      break;  // a task limit: the threads there are do the work
    }
  }

  files::JournalBatch journal(input.journal_path, input.origin);
  const auto keep_going = [&] { return !hooks.keep_going || hooks.keep_going(pages.done.load(), pages.found.load()); };
  std::size_t reached = 0;
  for (std::size_t index = 0; index < documents; ++index) {
    std::optional<Recognised> recognised;
    bool stopped = !keep_going();
    if (!stopped && threads.empty()) {
      // No thread could be started: each document is read here, the
      // windows waiting meanwhile.
      recognised = recognise(index);
    }
    while (!stopped && !recognised && !(recognised = shared.TakeInTurn(index, kWaitSlice))) stopped = !keep_going();
    if (stopped) break;
    const SearchableDocument document =
        PlaceSearchable(input.native_paths[index], recognised->original, recognised->result, journal);
    shared.Release(recognised->reserved);
    recognised.reset();
    // The journal is free while the next document is waited for, which may
    // take minutes: other programs may write to it meanwhile.
    journal.Release();
    reached = index + 1;
    on_row(index, document);
    if (document.outcome == SearchableOutcome::kNotRecorded) break;
  }
  shared.Stop(cancel);
  journal.End();
  return reached;
}

}  // namespace jobs
