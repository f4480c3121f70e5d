// Loading and extracting the documents of a folder on several threads, with
// results handed back in list order.
//
// Each thread has its own DocumentReader (its own buffers) and takes the next
// document not yet taken. `examine` runs on that thread with the document's
// text, and must only touch what belongs to that document's index. `deliver`
// runs on the calling thread, once per document, strictly in list order, as
// soon as that document and all before it are done; so output made there is
// the same whatever the number of threads.
//
// A thread that the system refuses (a limit on tasks or processes) is done
// without: the threads that did start share the work, and when none started
// the calling thread does it all, after one notice on stderr. An exception
// of `examine` or `deliver` leaves ExtractEach on the calling thread, as with
// one job, once every thread started has been stopped and joined.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli/document_reader.h"
#include "extract/extract.h"

namespace cli {

struct DocumentReport {
  bool loaded = false;
  std::vector<extract::Message> messages;  // CP932, loading and extraction
};

using ExamineText = std::function<void(std::size_t index, const ExtractedDocument& document)>;
using DeliverReport = std::function<void(std::size_t index, const DocumentReport& report)>;

// Starts a thread running `body`; throws std::system_error when the system
// gives none.
using StartThread = std::function<std::thread(std::function<void()> body)>;
std::thread StartSystemThread(std::function<void()> body);

// `examine` is called only for documents that were loaded. At most `jobs`
// threads (and no more than there are documents), each started through
// `start_thread`; with one job everything runs on the calling thread.
void ExtractEach(const std::vector<std::string>& native_paths, const extract::ExtractOptions& options,
                 unsigned jobs, const ExamineText& examine, const DeliverReport& deliver,
                 const StartThread& start_thread = StartSystemThread);

}  // namespace cli
