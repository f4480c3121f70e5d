// The document pipeline: every command that reads many documents (the
// window's name generation and full-text search, the command line's names,
// rename and search) hands it the documents' native paths in list order and
// takes the results back in that order, on its own thread, while workers
// load and extract ahead of it. While Next waits for a result, the caller's
// thread reads the next documents in place of the workers that are not
// running yet (all profiles but the general text and recognition rows), so
// that a command does not wait for workers that are still to be given a
// processor.
//
// Bounds: at most twice the workers' count of documents are taken and not
// yet handed back at any moment, and the documents being loaded and
// extracted together hold at most the byte budget (their file sizes); a
// document bigger than the budget is read alone. With no worker thread to be
// had (a task limit), the documents are read on the calling thread inside
// Next, so the command still runs.
//
// Cancel stops it cleanly: no document starts after it, those being read by
// the general text and recognition profiles stop at once (their workers are
// stopped), the results of those in flight are dropped, and Next hands out
// nothing more.
//
// With PROFILE_OCR the pipeline counts the pages of its documents
// (pages_found, pages_done): the pages of each document are counted once it
// is open, so the total grows as the documents are taken. The message that
// the recognition's language data is missing is handed out once, with the
// first document in list order that has it. The destructor
// cancels and joins every worker, on every path (also when the caller's code
// throws), so no thread outlives the pipeline.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "extract/extract.h"
#include "pipeline/document_reader.h"
#include "pipeline/reader_region.h"
#include "pipeline/worker_threads.h"

namespace pipeline {

// A quarter of the machine's physical memory (1 GiB when it cannot be told).
std::uint64_t DefaultBudgetBytes();

// Runs on the worker for each loaded document, right after its extraction,
// with the document's index: work that needs only that document's text (the
// rules applied to it, a word searched in it) is done in parallel too. It
// may touch only what belongs to that index, and may shorten the result
// (drop the text once it is used). An exception it throws is thrown again
// from Next when that document's turn comes.
using Examine = std::function<void(std::size_t index, DocumentResult& result)>;

struct PipelineOptions {
  extract::ExtractOptions extraction;
  unsigned workers = 1;
  std::uint64_t budget_bytes = DefaultBudgetBytes();
  Examine examine;  // may be empty
};

class DocumentPipeline {
 public:
  DocumentPipeline(std::vector<std::string> native_paths, const PipelineOptions& options);
  ~DocumentPipeline();
  DocumentPipeline(const DocumentPipeline&) = delete;
  DocumentPipeline& operator=(const DocumentPipeline&) = delete;

  std::size_t size() const { return m_paths.size(); }
  // The worker threads that the constructor started (0: everything runs in
  // Next).
  unsigned started_workers() const { return m_startedWorkers.load(); }

  // Waits at most `timeout` for the next result in list order. True when
  // Next will not wait: the result is ready, or there is none to come (the
  // end, or cancelled). Lets a window keep drawing between results.
  bool WaitForNext(std::chrono::milliseconds timeout);

  // The next result in list order, waiting for it; nothing after the last
  // document or after Cancel.
  std::optional<DocumentResult> Next();

  void Cancel();

  // The most documents that were taken and not yet handed out at one time,
  // and the most file bytes read at one time, so far: the bounds as they
  // held in this run.
  std::size_t peak_taken_ahead() const;
  std::uint64_t peak_bytes_in_flight() const;

  // PROFILE_OCR: the pages of the documents opened so far, and how many of
  // them are done. Any thread may ask.
  std::uint64_t pages_found() const { return m_pageCounts.found.load(); }
  std::uint64_t pages_done() const { return m_pageCounts.done.load(); }

  // Tests only: the most worker threads that may be started from now on
  // (-1: no limit), as a task limit of the system would refuse the others.
  static void LimitThreadStartsForTesting(int starts);

 private:
  struct PageCounts : extract::PageProgress {
    void PagesFound(std::uint32_t pages) override { found += pages; }
    void PageDone() override { ++done; }
    std::atomic<std::uint64_t> found{0};
    std::atomic<std::uint64_t> done{0};
  };

  static PipelineOptions WithHooks(PipelineOptions options, PageCounts& counts, const std::atomic<bool>& stop);
  bool StartWorker(std::size_t worker);
  void ReadDocuments(std::size_t worker);
  // The reader's part of the region (worker `m_workers` is the caller).
  ReaderPlace PlaceOf(std::size_t reader) const;
  // With the lock held: takes the next document, reads it without the lock
  // (waiting for its bytes in the budget) and keeps its result. False, and
  // nothing taken, once cancelled or when every document is taken.
  bool ReadOneDocument(DocumentReader& reader, std::unique_lock<std::mutex>& lock);
  // With the lock held: whether the look-ahead has room for one more.
  bool PlaceFree() const;
  void HandOutOnce(DocumentResult& result);
  DocumentResult ReadAndExamine(DocumentReader& reader, std::size_t index, std::exception_ptr& failure) const;
  std::uint64_t FileBytes(std::size_t index) const;

  const std::vector<std::string> m_paths;
  PageCounts m_pageCounts;
  std::atomic<bool> m_stop{false};  // Cancel's, for the extraction under way
  const PipelineOptions m_options;
  const std::size_t m_lookAhead;

  mutable std::mutex m_mutex;
  // Each waits for one thing, so that a change wakes only the threads it can
  // let go on: a result handed out frees one place of look-ahead, a
  // document done frees its bytes, and only the result next in list order
  // is waited for.
  std::condition_variable m_slotFree;     // workers wait here for room to take a document
  std::condition_variable m_budgetFree;   // a worker waits here for its document's bytes
  std::condition_variable m_resultReady;  // the caller waits here for the next result
  std::vector<std::optional<DocumentResult>> m_results;
  std::vector<std::exception_ptr> m_failures;  // of `examine`, by index
  std::size_t m_nextToTake = 0;
  std::size_t m_nextToHand = 0;
  std::uint64_t m_bytesInFlight = 0;
  std::size_t m_busyWorkers = 0;  // workers that hold a document taken, not yet done
  std::size_t m_peakTakenAhead = 0;
  std::uint64_t m_peakBytesInFlight = 0;
  bool m_cancelled = false;
  bool m_dataMissingHandedOut = false;

  // The buffers of all the readers, the workers' and then the caller's:
  // declared before the workers' threads, so that they outlive them.
  std::optional<ReaderRegion> m_region;
  // The workers, started by the constructor and joined by the destructor.
  std::size_t m_workers = 0;
  std::optional<WorkerThreads> m_threads;  // a slot for each worker
  std::size_t m_runningWorkers = 0;  // the workers that have begun to take documents
  std::atomic<unsigned> m_startedWorkers{0};
  std::optional<DocumentReader> m_inlineReader;  // when no thread could be started
  // Whether Next reads documents itself while it waits (the profiles whose
  // reading is bounded by the document's bytes), and its reader then.
  const bool m_callerReads;
  std::optional<DocumentReader> m_callerReader;
};

}  // namespace pipeline
