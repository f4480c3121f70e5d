// kestrune-cli ocr: each scan made searchable (extract/searchable_pdf.h),
// written beside the original under a temporary name and checked before it
// takes its place (files/new_file.h): into --output's folder under the
// document's own name, never over a file there, or else in place of the
// original, whose bytes are kept: the window's job too
// (jobs/searchable_batch.h), the documents replaced by one command one
// journal batch, which one undo takes back.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/folder_documents.h"
#include "cli/output.h"
#include "cli/rename_failure.h"
#include "extract/searchable_pdf.h"
#include "files/file_system.h"
#include "files/new_file.h"
#include "jobs/searchable_batch.h"
#include "jobs/searchable_document.h"
#include "journal/journal.h"
#include "texts/engine_texts.h"
#include "texts/texts.h"

namespace cli {
namespace {

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void PrintFailure(const std::string& path, const extract::Message& message) {
  PrintPathMessageUtf8(path, ForOutput(message.caption, Encoding::kUtf8), ForOutput(message.text, Encoding::kUtf8));
}

void PrintFailures(const std::string& path, const std::vector<extract::Message>& messages) {
  for (const extract::Message& message : messages) PrintFailure(path, message);
}

void PrintNothingToAdd(const std::string& path) {
  PrintPathMessageUtf8(path, texts::Confirm().Utf8(), texts::NoPageForTextLayer().Utf8());
}

// In place, through the batch the window runs too: the documents read and
// recognised on a thread (and worker program) per processor, each put in
// place in list order in one batch of the command line's journal, as
// rename's (cli/rename_plan.h); a journal that cannot be written stops the
// command there.
bool MakeAllSearchableInPlace(const std::vector<std::string>& paths, const Options& options) {
  jobs::SearchableBatchInput input;
  input.native_paths = paths;
  input.force = options.force;
  input.extraction = options.extraction;
  input.workers = options.jobs;  // one per processor: ocr takes no --jobs
  input.journal_path = files::kJournalFileName;
  input.origin = jobs::kCliSearchableOrigin;
  bool all = true;
  jobs::MakeSearchableBatch(input, {}, [&](std::size_t index, const jobs::SearchableDocument& document) {
    const std::string& path = paths[index];
    switch (document.outcome) {
      case jobs::SearchableOutcome::kMadeSearchable:
        PrintPathPair(path, document.original_kept);
        return;
      case jobs::SearchableOutcome::kHadText:
        PrintNothingToAdd(path);
        return;
      case jobs::SearchableOutcome::kNotRecorded:
        PrintMessageUtf8("Error", files::JournalFailureTextUtf8(files::kJournalFileName));
        break;
      case jobs::SearchableOutcome::kFailed:
        PrintFailures(path, document.messages);
        break;
    }
    all = false;
  });
  return all;
}

// Into --output's folder; false when the document was not made searchable.
bool MakeOneSearchableInto(const std::string& path, const Options& options) {
  std::string bytes;
  const extract::SearchableResult result = jobs::ReadSearchable(path, options.force, options.extraction, bytes);
  if (result.outcome == extract::SearchableOutcome::kFailed) {
    PrintFailures(path, result.messages);
    return false;
  }
  if (result.outcome == extract::SearchableOutcome::kNothingToAdd) {
    PrintNothingToAdd(path);
    return true;
  }
  const std::string target = *options.output_folder + "/" + BaseName(path);
  const int error = files::WriteNewFile(target, result.document);
  if (error != 0) {
    PrintPathMessageUtf8(target, "Error",
                         error == EEXIST ? texts::SameNameNotWritten().Utf8()
                                         : texts::CannotWriteUtf8(RenameFailureReason(error)));
    return false;
  }
  PrintPathPair(path, target);
  return true;
}

}  // namespace

int RunOcr(const Options& options) {
  if (options.output_folder && !FolderFound(*options.output_folder)) return kExitFailed;
  // Every document named, each once (in place, a document given twice
  // would be replaced while it is read again).
  std::vector<std::string> paths;
  std::set<std::string> named;
  for (const std::string& operand : options.operands) {
    for (std::string& path : IsFolder(operand) ? NativePaths(ListDocuments(operand)) : std::vector{operand}) {
      if (named.insert(path).second) paths.push_back(std::move(path));
    }
  }
  if (!options.output_folder) return MakeAllSearchableInPlace(paths, options) ? kExitDone : kExitFailed;
  bool all = true;
  for (const std::string& path : paths) all = MakeOneSearchableInto(path, options) && all;
  return all ? kExitDone : kExitFailed;
}

}  // namespace cli
