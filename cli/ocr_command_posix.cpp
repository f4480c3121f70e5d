// kestrune-cli ocr: each scan made searchable (extract/searchable_pdf.h),
// written beside the original under a temporary name and checked before it
// takes its place (files/new_file.h): into --output's folder under the
// document's own name, never over a file there, or else in place of the
// original, whose bytes are kept: the window's job too
// (jobs/searchable_document.h), the documents replaced by one command one
// journal batch, which one undo takes back.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/folder_documents.h"
#include "cli/output.h"
#include "cli/rename_failure.h"
#include "extract/searchable_pdf.h"
#include "files/file_system.h"
#include "files/new_file.h"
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

// In place, through the job the window runs too: the journal of the command
// line, as rename's (cli/rename_plan.h). kNotRecorded stops the command.
jobs::SearchableOutcome MakeOneSearchableInPlace(const std::string& path, const Options& options,
                                                 files::JournalBatch& batch) {
  const jobs::SearchableDocument document =
      jobs::MakeSearchableInPlace(path, options.force, options.extraction, batch);
  // Other programs may write to the journal while the next one is read.
  batch.Release();
  switch (document.outcome) {
    case jobs::SearchableOutcome::kMadeSearchable:
      PrintPathPair(path, document.original_kept);
      break;
    case jobs::SearchableOutcome::kHadText:
      PrintNothingToAdd(path);
      break;
    case jobs::SearchableOutcome::kNotRecorded:
      PrintMessageUtf8("Error", files::JournalFailureTextUtf8(files::kJournalFileName));
      break;
    case jobs::SearchableOutcome::kFailed:
      PrintFailures(path, document.messages);
      break;
  }
  return document.outcome;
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
  std::optional<files::JournalBatch> batch;
  if (!options.output_folder) batch.emplace(files::kJournalFileName, std::string(jobs::kCliSearchableOrigin));
  bool all = true;
  for (const std::string& operand : options.operands) {
    std::vector<std::string> paths;
    if (IsFolder(operand)) {
      paths = NativePaths(ListDocuments(operand));
    } else {
      paths.push_back(operand);
    }
    for (const std::string& path : paths) {
      if (!batch) {
        all = MakeOneSearchableInto(path, options) && all;
        continue;
      }
      const jobs::SearchableOutcome outcome = MakeOneSearchableInPlace(path, options, *batch);
      if (outcome == jobs::SearchableOutcome::kNotRecorded) {
        batch->End();
        return kExitFailed;
      }
      const bool done =
          outcome == jobs::SearchableOutcome::kMadeSearchable || outcome == jobs::SearchableOutcome::kHadText;
      all = done && all;
    }
  }
  if (batch) batch->End();
  return all ? kExitDone : kExitFailed;
}

}  // namespace cli
