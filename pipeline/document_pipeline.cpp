#include "pipeline/document_pipeline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "files/file_system.h"
#include "extract/messages.h"
#include "extract/pdf_text_profile.h"

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace pipeline {
namespace {

std::atomic<int> g_threadStartsLeft{-1};

std::uint64_t PhysicalMemoryBytes() {
#ifdef _WIN32
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) return status.ullTotalPhys;
  return 0;
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_bytes = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_bytes <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_bytes);
#endif
}

// Takes one start from the test limit; false when it is used up.
bool MayStartThread() {
  int left = g_threadStartsLeft.load();
  while (left > 0 && !g_threadStartsLeft.compare_exchange_weak(left, left - 1)) {
  }
  return left != 0;
}

// The C library's heap, once for the process: a thread's first allocation
// makes it a heap of its own (a mapping made, trimmed twice and protected),
// and the workers, all starting at once, waited for each other on the lock
// of the address space for those. With one heap for every thread they take
// its lock instead, briefly (most allocations are the thread's own cache's).
void ShareOneHeap() {
#ifdef __GLIBC__
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_ARENA_MAX, 1); });
#endif
}

// The documents that a reader's part of the region holds; a larger one goes
// to a buffer of the reader's own. Only the pages that a reader writes cost
// memory: the rest of its part is address space.
constexpr std::size_t kPlaceDocumentBytes = std::size_t{16} << 20;
// A text buffer larger than this is the reader's own, and so is the region.
constexpr std::uint32_t kLargestPlacedCapacity = std::uint32_t{16} << 20;

}  // namespace

std::uint64_t DefaultBudgetBytes() {
  const std::uint64_t memory = PhysicalMemoryBytes();
  return memory > 0 ? memory / 4 : std::uint64_t{1} << 30;
}

void DocumentPipeline::LimitThreadStartsForTesting(int starts) { g_threadStartsLeft = starts; }

PipelineOptions DocumentPipeline::WithHooks(PipelineOptions options, PageCounts& counts,
                                            const std::atomic<bool>& stop) {
  options.extraction.page_progress = &counts;
  options.extraction.cancel = &stop;
  // The workers keep the processors busy: a second thread for one stream
  // would only take a processor from another worker.
  options.extraction.second_thread = false;
  return options;
}

DocumentPipeline::DocumentPipeline(std::vector<std::string> native_paths, const PipelineOptions& options)
    : m_paths(std::move(native_paths)),
      m_options(WithHooks(options, m_pageCounts, m_stop)),
      m_lookAhead(2 * static_cast<std::size_t>(std::max(1u, options.workers))),
      m_results(m_paths.size()),
      m_failures(m_paths.size()),
      // The caller may read with the profiles that read in this process, each
      // document in a time bounded by its size; the worker programs of the
      // others take up to their time bounds, and are left to the workers.
      m_callerReads(extract::ReadsInProcess(options.extraction.profile)) {
  m_workers = std::min<std::size_t>(std::max(1u, options.workers), m_paths.size());
  if (m_workers > 1) ShareOneHeap();
  // Where the readers' buffers would be mappings of their own (Linux);
  // elsewhere the region is empty and they are the heap's, as before.
  if (m_workers > 1 && options.extraction.capacity_bytes <= kLargestPlacedCapacity) {
    m_region.emplace(m_workers + 1, options.extraction.capacity_bytes, kPlaceDocumentBytes);
  }
  m_threads.emplace(m_workers);
  // Every worker is started here, one after the other, each start some tens
  // of microseconds on a thread that has its processor. Started by the
  // first worker instead, the starts waited until that worker was given a
  // processor, on a busy machine up to some milliseconds (names over 60
  // documents of row 0: median 7.4 against 5.7 ms). A start refused (a
  // task limit) ends the starts: the work goes on with those that started.
  std::size_t started = 0;
  while (started < m_workers && StartWorker(started)) ++started;
  if (started == 0) m_inlineReader.emplace(m_options.extraction);
}

DocumentPipeline::~DocumentPipeline() {
  Cancel();
  m_threads.reset();  // joins every worker
  // The readers are gone: the workers' with their threads, the caller's here.
  m_callerReader.reset();
}

ReaderPlace DocumentPipeline::PlaceOf(std::size_t reader) const {
  return m_region ? m_region->Place(reader) : ReaderPlace{};
}

bool DocumentPipeline::StartWorker(std::size_t worker) {
  // A thread the system refuses (a task limit) is no failure: the work goes
  // on with those that started, or on the calling thread.
  if (!MayStartThread() || !m_threads->Start(worker, [this, worker] { ReadDocuments(worker); })) return false;
  ++m_startedWorkers;
  return true;
}

void DocumentPipeline::Cancel() {
  m_stop = true;
  {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
  }
  m_slotFree.notify_all();
  m_budgetFree.notify_all();
  m_resultReady.notify_all();
}

std::uint64_t DocumentPipeline::FileBytes(std::size_t index) const {
  // The size that loading will take; a file that cannot be looked at counts
  // nothing (its loading fails at once).
  const std::string& path = m_paths[index];
#ifdef _WIN32
  std::FILE* file = files::OpenNativeFile(path, "rb");
  if (!file) return 0;
  struct _stat64 status;
  const bool known = _fstat64(_fileno(file), &status) == 0;
  std::fclose(file);
  return known && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
#else
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || status.st_size <= 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
#endif
}

DocumentResult DocumentPipeline::ReadAndExamine(DocumentReader& reader, std::size_t index,
                                                std::exception_ptr& failure) const {
  DocumentResult result;
  try {
    result = reader.Read(m_paths[index]);
  } catch (const std::bad_alloc&) {
    result = DocumentResult{};
    result.messages.push_back(extract::OutOfMemoryMessage());
  }
  if (result.loaded && m_options.examine) {
    try {
      m_options.examine(index, result);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  return result;
}

bool DocumentPipeline::PlaceFree() const { return m_nextToTake < m_nextToHand + m_lookAhead; }

void DocumentPipeline::ReadDocuments(std::size_t worker) {
  DocumentReader reader(m_options.extraction, PlaceOf(worker));
  std::unique_lock lock(m_mutex);
  ++m_runningWorkers;
  for (;;) {
    m_slotFree.wait(lock, [&] { return m_cancelled || m_nextToTake >= m_paths.size() || PlaceFree(); });
    if (!ReadOneDocument(reader, lock)) return;
  }
}

bool DocumentPipeline::ReadOneDocument(DocumentReader& reader, std::unique_lock<std::mutex>& lock) {
  if (m_cancelled || m_nextToTake >= m_paths.size()) return false;
  const std::size_t index = m_nextToTake++;
  ++m_busyWorkers;
  m_peakTakenAhead = std::max(m_peakTakenAhead, m_nextToTake - m_nextToHand);
  lock.unlock();
  const std::uint64_t bytes = FileBytes(index);
  lock.lock();
  // Within the budget, or alone when the document is bigger than it.
  m_budgetFree.wait(lock, [&] {
    return m_cancelled || m_bytesInFlight == 0 || m_bytesInFlight + bytes <= m_options.budget_bytes;
  });
  if (m_cancelled) {
    --m_busyWorkers;
    return false;
  }
  m_bytesInFlight += bytes;
  m_peakBytesInFlight = std::max(m_peakBytesInFlight, m_bytesInFlight);
  lock.unlock();

  std::exception_ptr failure;
  DocumentResult result = ReadAndExamine(reader, index, failure);
  lock.lock();
  m_bytesInFlight -= bytes;
  --m_busyWorkers;
  if (!m_cancelled) {
    m_results[index] = std::move(result);
    m_failures[index] = failure;
  }
  // The caller waits for the result next in list order only; a later one
  // it finds ready when its turn comes.
  const bool awaited = index == m_nextToHand;
  lock.unlock();
  if (bytes > 0) m_budgetFree.notify_all();
  if (awaited) m_resultReady.notify_all();
  lock.lock();
  return true;
}

std::size_t DocumentPipeline::peak_taken_ahead() const {
  std::lock_guard lock(m_mutex);
  return m_peakTakenAhead;
}

std::uint64_t DocumentPipeline::peak_bytes_in_flight() const {
  std::lock_guard lock(m_mutex);
  return m_peakBytesInFlight;
}

bool DocumentPipeline::WaitForNext(std::chrono::milliseconds timeout) {
  if (m_inlineReader) return true;
  std::unique_lock lock(m_mutex);
  return m_resultReady.wait_for(lock, timeout, [&] {
    return m_cancelled || m_nextToHand >= m_paths.size() || m_results[m_nextToHand].has_value();
  });
}

void DocumentPipeline::HandOutOnce(DocumentResult& result) {
  const extract::Message missing = extract::OcrDataMissingMessage();
  auto& messages = result.messages;
  for (auto it = messages.begin(); it != messages.end();) {
    if (it->text == missing.text && it->caption == missing.caption) {
      if (m_dataMissingHandedOut) {
        it = messages.erase(it);
        continue;
      }
      m_dataMissingHandedOut = true;
    }
    ++it;
  }
}

std::optional<DocumentResult> DocumentPipeline::Next() {
  std::unique_lock lock(m_mutex);
  if (m_inlineReader) {
    if (m_cancelled || m_nextToHand >= m_paths.size()) return std::nullopt;
    const std::size_t index = m_nextToHand++;
    lock.unlock();
    std::exception_ptr failure;
    DocumentResult result = ReadAndExamine(*m_inlineReader, index, failure);
    HandOutOnce(result);
    if (failure) std::rethrow_exception(failure);
    return result;
  }
  // Until the result it waits for is there, the caller reads the next
  // documents itself in place of the workers that are not running yet (on
  // a busy machine a new thread waits a time slice of the scheduler's for
  // a processor, while the caller has one), so that no more documents are
  // read at once than there are workers, and never fewer than one.
  while (m_callerReads && m_runningWorkers < m_workers && !m_cancelled && m_nextToHand < m_paths.size() &&
         !m_results[m_nextToHand] && m_nextToTake < m_paths.size() && PlaceFree()) {
    if (!m_callerReader) m_callerReader.emplace(m_options.extraction, PlaceOf(m_workers));
    ReadOneDocument(*m_callerReader, lock);
  }
  m_resultReady.wait(lock, [&] {
    return m_cancelled || m_nextToHand >= m_paths.size() || m_results[m_nextToHand].has_value();
  });
  if (m_cancelled || m_nextToHand >= m_paths.size()) return std::nullopt;
  std::optional<DocumentResult> result = std::move(m_results[m_nextToHand]);
  m_results[m_nextToHand].reset();
  const std::exception_ptr failure = std::exchange(m_failures[m_nextToHand], nullptr);
  ++m_nextToHand;
  // One more place of look-ahead is free. The busy workers take a free
  // place each when they are done; a waiting worker is woken only for the
  // places beyond those, so that a caller slower than its workers does not
  // wake one for every result.
  const std::size_t reachable = std::min(m_nextToHand + m_lookAhead, m_paths.size());
  const bool wake = reachable > m_nextToTake && reachable - m_nextToTake > m_busyWorkers;
  lock.unlock();
  if (wake) m_slotFree.notify_one();
  if (result) HandOutOnce(*result);
  if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace pipeline
