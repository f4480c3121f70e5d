// kestrune-cli ocr: each scan made searchable (extract/searchable_pdf.h),
// written beside the original under a temporary name and checked before it
// takes its place (files/new_file.h): into --output's folder under the
// document's own name, never over a file there, or else in place of the
// original, whose bytes are kept (cli/ocr_replace.h).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/folder_documents.h"
#include "cli/ocr_replace.h"
#include "cli/output.h"
#include "cli/rename_failure.h"
#include "extract/searchable_pdf.h"
#include "files/file_system.h"
#include "files/new_file.h"
#include "texts/command_line_texts.h"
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

// One document; false when it was not made searchable.
bool MakeOneSearchable(const std::string& path, const Options& options) {
  std::string bytes;
  {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(files::OpenNativeFile(path, "rb"), std::fclose);
    if (!file || !files::ReadAll(file.get(), bytes)) {
      PrintPathMessageUtf8(path, "Error", texts::DocumentUnreadable().Utf8());
      return false;
    }
  }
  const extract::SearchableResult result = extract::MakeSearchable(
      {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, options.force, options.extraction);
  if (result.outcome == extract::SearchableOutcome::kFailed) {
    for (const extract::Message& message : result.messages) PrintFailure(path, message);
    if (result.messages.empty()) PrintPathMessageUtf8(path, "Error", texts::TextLayerNotAdded().Utf8());
    return false;
  }
  if (result.outcome == extract::SearchableOutcome::kNothingToAdd) {
    PrintPathMessageUtf8(path, texts::Confirm().Utf8(), texts::NoPageForTextLayer().Utf8());
    return true;
  }
  if (!options.output_folder) return ReplaceWithSearchable(path, bytes, result.document);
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
  bool all = true;
  for (const std::string& operand : options.operands) {
    std::vector<std::string> paths;
    if (IsFolder(operand)) {
      paths = NativePaths(ListDocuments(operand));
    } else {
      paths.push_back(operand);
    }
    for (const std::string& path : paths) all = MakeOneSearchable(path, options) && all;
  }
  return all ? kExitDone : kExitFailed;
}

}  // namespace cli
