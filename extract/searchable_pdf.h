// A scan made searchable (kestrune-cli ocr): the document goes to the worker
// program, which recognises its pages without text and writes the words back
// into it as an invisible text layer (pdf_worker/text_layer.h has the rules),
// and the new document comes back. The time bounds are the recognition
// row's: options.timeout_seconds until the document is open, then each page
// within the worker's CPU bound, and options.document_timeout_seconds over
// the whole document, counted by the worker in its CPU time (the clock on
// Windows) as for the recognition row; a document past it is refused with
// the time-out message. Nothing here touches a file.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "extract/extract.h"

namespace extract {

enum class SearchableOutcome {
  kWritten,       // `document` holds the new document
  kNothingToAdd,  // every page has a text layer (or no words were found)
  kFailed         // refused, timed out, or the worker failed: `messages` say why
};

struct SearchableResult {
  SearchableOutcome outcome = SearchableOutcome::kFailed;
  std::string document;
  std::vector<Message> messages;  // CP932
};

// `force`: our own earlier layer is recognised again and replaced.
SearchableResult MakeSearchable(std::span<const unsigned char> document, bool force, const ExtractOptions& options);

}  // namespace extract
