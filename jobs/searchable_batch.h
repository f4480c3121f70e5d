// Many scans made searchable in place as one batch of the journal, for a
// caller that must keep its own thread free (the window draws and takes
// キャンセル meanwhile): the documents are read and recognised by a few
// threads of the job's own, each with its worker program, a few documents
// ahead of the one in turn; each is then put in place on the caller's
// thread in list order (PlaceSearchable of searchable_document.h), so that
// a stop always falls between two documents. Undo takes the whole batch back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "extract/extract.h"
#include "jobs/searchable_document.h"
#include "pipeline/document_pipeline.h"

namespace jobs {

struct SearchableBatchInput {
  std::vector<std::string> native_paths;  // in list order
  bool force = false;
  // The recognition's bounds; the job sets cancel and page_progress.
  extract::ExtractOptions extraction;
  // The threads (and worker programs) that recognise at once; as many
  // documents at most are held read and not yet put in place. 0, or no
  // thread to be had (a task limit): each document is read on the caller's
  // thread, which does not call keep_going while it reads.
  unsigned workers = 1;
  // The most bytes those documents hold, twice their files' sizes (the
  // original and the new document); one bigger than this is read alone.
  std::uint64_t budget_bytes = pipeline::DefaultBudgetBytes();
  std::string journal_path;  // as files::JournalBatch takes them
  std::string origin;
};

struct SearchableBatchHooks {
  // On the caller's thread before each document is put in place, and about
  // every 10 ms while it waits for one, with the pages recognised of those
  // found so far; false stops the batch there: the documents being
  // recognised are stopped at once (their workers), and none after the last
  // one put in place is touched. Empty: the job never stops.
  std::function<bool(std::uint64_t pages_done, std::uint64_t pages_found)> keep_going;
};

// Hands each document's outcome to `on_row` (index in native_paths) on the
// caller's thread, in list order. A journal that cannot be written stops
// the batch after that row (kNotRecorded). Returns how many documents were
// reached: all of them, unless keep_going stopped it or the journal failed.
std::size_t MakeSearchableBatch(const SearchableBatchInput& input, const SearchableBatchHooks& hooks,
                                const std::function<void(std::size_t index, const SearchableDocument&)>& on_row);

}  // namespace jobs
