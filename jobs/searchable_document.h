// One scan made searchable in place, the one code behind `kestrune-cli ocr`
// (without --output) and the window's menu command [ 文字情報の埋め込み ],
// both through the batch of searchable_batch.h:
// the document read, its pages without text recognised and written back as
// an invisible text layer by the worker program (extract/searchable_pdf.h),
// and the new document put in place of the original, whose bytes are kept
// under a second name and recorded in the journal so that undo puts them
// back (searchable_replace_posix.cpp tells the steps). The front ends word
// the outcome; the messages of a failure are the engine's, in CP932.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/extract.h"
#include "extract/searchable_pdf.h"
#include "journal/journal.h"
#include "journal/undo.h"

namespace jobs {

// The journal's ORIGIN of a replacement batch, one batch per command: the
// command line's and the window's.
inline constexpr std::string_view kCliSearchableOrigin = "ocr";
inline constexpr std::string_view kWindowSearchableOrigin = "window-ocr";
// The second name of a replaced original, before its own name.
inline constexpr std::string_view kKeptOriginalPrefix = ".kestrune-original-";

enum class SearchableOutcome {
  kMadeSearchable,
  kHadText,      // every page has a text layer (or no word was found): left as it was
  kFailed,       // left as it was; `messages` say why
  kNotRecorded,  // the journal could not be written: left as it was, and the caller stops
};

struct SearchableDocument {
  SearchableOutcome outcome = SearchableOutcome::kFailed;
  std::vector<extract::Message> messages;  // CP932: why it failed
  std::string original_kept;               // kMadeSearchable: the original's second name (native)
};

// The message of a build that cannot write a text layer at all (Windows,
// whose worker has no qpdf); nothing where it can.
std::optional<extract::Message> SearchableUnavailable();

// The document read whole and its searchable form asked of the worker; the
// bytes read are kept in `original` for the replacement. A file that cannot
// be read gives kFailed with "文書を読めません。".
extract::SearchableResult ReadSearchable(const std::string& native_path, bool force,
                                         const extract::ExtractOptions& options, std::string& original);

// Puts `searchable` in place of the document at `native_path`, whose bytes
// were `original` (a document changed since is left), through two moves of
// `journal`'s batch.
SearchableDocument ReplaceWithSearchable(const std::string& native_path, const std::string& original,
                                         const std::string& searchable, files::JournalBatch& journal);

// What comes of ReadSearchable's `result` in place: ReplaceWithSearchable
// when there was anything to add, else the outcome as it is.
SearchableDocument PlaceSearchable(const std::string& native_path, const std::string& original,
                                   const extract::SearchableResult& result, files::JournalBatch& journal);

// How many documents undoing `plan` gives their originals back, for a batch
// of replacements (the moves of a kept original); 0 for any other batch.
std::size_t OriginalsPutBack(const files::UndoPlan& plan);

}  // namespace jobs
