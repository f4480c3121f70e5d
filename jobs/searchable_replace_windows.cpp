// Windows: the worker has no qpdf (it is not cross-built), so no document
// is given a text layer and none is replaced; every front end says so.
#include "jobs/searchable_document.h"
#include "texts/texts.h"

namespace jobs {

std::optional<extract::Message> SearchableUnavailable() {
  return extract::Message{"Error", texts::TextLayerUnavailable().Sjis()};
}

SearchableDocument ReplaceWithSearchable(const std::string&, const std::string&, const std::string&,
                                         files::JournalBatch&) {
  return {SearchableOutcome::kFailed, {*SearchableUnavailable()}, {}};
}

}  // namespace jobs
