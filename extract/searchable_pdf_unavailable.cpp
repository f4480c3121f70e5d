// A build without poppler has no worker program: no document is made
// searchable, and each says why.
#include "encoding/cp932.h"
#include "extract/searchable_pdf.h"
#include "texts/texts.h"

namespace extract {

SearchableResult MakeSearchable(std::span<const unsigned char>, bool, const ExtractOptions&) {
  return {SearchableOutcome::kFailed, {}, {{"Error", texts::TextLayerUnavailable().Sjis()}}};
}

}  // namespace extract
