/*
 * Handles a document in two halves: one reads it and asks for the searchable form, the other acts
 * on the answer and alone needs the journal, so the first can run on another thread. The
 * original's bytes travel between them for the replacement. A separate count finds the kept
 * originals in an undo plan.
 */
#include "jobs/searchable_document.h"

#include <cstdio>
#include <memory>

#include "encoding/cp932.h"
#include "files/file_system.h"
#include "texts/engine_texts.h"

namespace jobs {

extract::SearchableResult ReadSearchable(const std::string& native_path, bool force,
                                         const extract::ExtractOptions& options, std::string& original) {
  original.clear();
  {
    // The inner scope closes the file before the recognition starts, which may take long.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(files::OpenNativeFile(native_path, "rb"), std::fclose);
    if (!file || !files::ReadAll(file.get(), original)) {
      // A read that fails midway may leave part of the file here; the caller gets no bytes
      // instead.
      original.clear();
      return {extract::SearchableOutcome::kFailed, {}, {{"Error", texts::DocumentUnreadable().Sjis()}}};
    }
  }
  extract::SearchableResult result = extract::MakeSearchable(
      {reinterpret_cast<const unsigned char*>(original.data()), original.size()}, force, options);
  // Ensures that a failure carries at least one message to show.
  if (result.outcome == extract::SearchableOutcome::kFailed && result.messages.empty()) {
    result.messages.push_back({"Error", texts::TextLayerNotAdded().Sjis()});
  }
  return result;
}

SearchableDocument PlaceSearchable(const std::string& native_path, const std::string& original,
                                   const extract::SearchableResult& result, files::JournalBatch& journal) {
  switch (result.outcome) {
    case extract::SearchableOutcome::kNothingToAdd:
      return {SearchableOutcome::kHadText, {}, {}};
    case extract::SearchableOutcome::kFailed:
      return {SearchableOutcome::kFailed, result.messages, {}};
    case extract::SearchableOutcome::kWritten:
      break;
  }
  return ReplaceWithSearchable(native_path, original, result.document, journal);
}

std::size_t OriginalsPutBack(const files::UndoPlan& plan) {
  // Other batches give 0 even if a name in them bears the prefix.
  if (plan.origin != kCliSearchableOrigin && plan.origin != kWindowSearchableOrigin) return 0;
  std::size_t originals = 0;
  for (const files::UndoItem& item : plan.items) {
#ifdef _WIN32
    const std::size_t separator = item.new_path.find_last_of("/\\");
#else
    const std::size_t separator = item.new_path.rfind('/');
#endif
    const std::string_view name =
        std::string_view(item.new_path).substr(separator == std::string::npos ? 0 : separator + 1);
    // A move to "/a/.kestrune-original-b.pdf" counts, one to "/a/b.pdf" does not, so the two moves
    // of a replacement count as one document.
    if (name.starts_with(kKeptOriginalPrefix)) ++originals;
  }
  return originals;
}

}  // namespace jobs
