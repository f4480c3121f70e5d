// The in-place end of kestrune-cli ocr: the searchable document takes the
// original's name, the original's bytes kept beside it.
#pragma once

#include <string>

namespace cli {

// Puts `searchable` in place of the document at `path`, whose bytes were
// `original`; false (with a message naming it) when the document was left
// as it was.
bool ReplaceWithSearchable(const std::string& path, const std::string& original, const std::string& searchable);

}  // namespace cli
