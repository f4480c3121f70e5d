// Loading and extracting the documents of a folder on several threads, with
// results handed back in list order.
//
// Each thread has its own DocumentReader (its own buffers) and takes the next
// document not yet taken. `examine` runs on that thread with the document's
// text, and must only touch what belongs to that document's index. `deliver`
// runs on the calling thread, once per document, strictly in list order, as
// soon as that document and all before it are done; so output made there is
// the same whatever the number of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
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

// `examine` is called only for documents that were loaded. At most `jobs`
// threads (and no more than there are documents); with one job everything
// runs on the calling thread.
void ExtractEach(const std::vector<std::string>& native_paths, const extract::ExtractOptions& options,
                 unsigned jobs, const ExamineText& examine, const DeliverReport& deliver);

}  // namespace cli
