// Many scans made searchable in place as one batch of the journal, for a
// caller that must keep its own thread free (the window draws and takes
// キャンセル meanwhile): the documents go one after the other, each through
// MakeSearchableInPlace (searchable_document.h), on a thread of the job's
// own, which keeps one worker program for them all; the outcomes come back
// on the caller's thread in list order. Undo takes the whole batch back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "extract/extract.h"
#include "jobs/searchable_document.h"

namespace jobs {

struct SearchableBatchInput {
  std::vector<std::string> native_paths;  // in list order
  bool force = false;
  // The recognition's bounds and cache; the job sets cancel and page_progress.
  extract::ExtractOptions extraction;
  std::string journal_path;  // as files::JournalBatch takes them
  std::string origin;
};

struct SearchableBatchHooks {
  // On the caller's thread, about every 10 ms while a document is under
  // way, with the pages recognised of those found so far; false stops the
  // batch: the document under way is stopped at once (its worker) and left
  // as it was, and none starts after it. Empty: the job just waits.
  std::function<bool(std::uint64_t pages_done, std::uint64_t pages_found)> keep_going;
};

// Hands each document's outcome to `on_row` (index in native_paths) on the
// caller's thread, in list order. A journal that cannot be written stops
// the batch after that row (kNotRecorded). Returns how many documents were
// reached: all of them, unless keep_going stopped it or the journal failed.
std::size_t MakeSearchableBatch(const SearchableBatchInput& input, const SearchableBatchHooks& hooks,
                                const std::function<void(std::size_t index, const SearchableDocument&)>& on_row);

}  // namespace jobs
