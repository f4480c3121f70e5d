// kestrune-cli rename: generation over every document, then the window's
// rename execution over every row, without the question and never
// replacing a file.
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/rename_file.h"
#include "cli/commands.h"
#include "cli/name_rows.h"
#include "cli/rename_failure.h"
#include "rules/name_generation.h"

namespace cli {
namespace {

struct PlannedRename {
  std::string current_output;  // as printed
  std::string new_output;
  std::string current_path;    // native
  std::string new_path;
  std::string current_cp932;   // the current name as the list shows it
  std::string new_cp932;       // the generated name, when there is one
  // A generated name with bytes that are not CP932 text cannot be given to
  // the file system as it stands; its renaming fails.
  bool representable = true;
};

PlannedRename Plan(NamedDocument row, const std::string& folder, Encoding encoding) {
  PlannedRename plan;
  plan.current_output = CurrentNameForOutput(row.document, encoding);
  plan.current_path = row.document.native_path;
  plan.current_cp932 = row.document.cp932_name;
  if (row.generated) {
    rules::AppendPdfExtensionIfMissing(row.generated_cp932);
    // A name longer than the file system takes would always fail: it is cut
    // before its extension, and printed as cut.
    std::string fitted = files::FitNameToFileSystem(row.generated_cp932, folder);
    if (fitted != row.generated_cp932) row.generated_cp932 = std::move(fitted);
    plan.new_cp932 = row.generated_cp932;
    // A backslash of the new name is a separator at the file system edge.
    plan.new_path = folder + "/" + files::NativePathForNewName(row.generated_cp932);
    plan.representable = files::IsExactCp932(row.generated_cp932);
  } else {
    // The row keeps its current name, which always matches *.pdf already.
    rules::AppendPdfExtensionIfMissing(row.document.native_name);
    rules::AppendPdfExtensionIfMissing(row.document.cp932_name);
    plan.new_path = folder + "/" + row.document.native_name;
  }
  plan.new_output = NewNameForOutput(row, encoding);
  return plan;
}

}  // namespace

int RunRename(const Options& options) {
  const Encoding encoding = options.raw ? Encoding::kRaw : Encoding::kUtf8;
  const std::string& folder = options.operands[0];
  std::vector<PlannedRename> plans;
  // A document that could not be read fails the run (it keeps its name
  // when it was not loaded).
  bool any_failed = false;
  const bool rules_read = GenerateNames(options, [&](const NamedDocument& row) {
    any_failed = any_failed || !row.read;
    plans.push_back(Plan(row, folder, encoding));
  });
  if (!rules_read) return kExitFailed;

  // The list texts of the documents whose real names are not the plain form
  // of their texts (raw Shift_JIS bytes, 〜, a backslash): a new name equal to
  // one of them is taken, though the file system would take it as another
  // name and leave two entries of one text.
  std::set<std::string> shown_by_other_entries;
  for (const PlannedRename& plan : plans) {
    if (files::NativePathForNewName(plan.current_cp932) != plan.current_path.substr(folder.size() + 1)) {
      shown_by_other_entries.insert(plan.current_cp932);
    }
  }

  for (const PlannedRename& plan : plans) {
    if (options.dry_run) {
      PrintNamePair(plan.current_output, plan.new_output, encoding);
      continue;
    }
    // Requested for every row, also when both names are equal; the file
    // system's answer is handled like any other.
    const bool own_name = plan.new_cp932.empty() || plan.new_cp932 == plan.current_cp932;
    const bool taken = !own_name && shown_by_other_entries.count(plan.new_cp932) > 0;
    const std::string& new_path = own_name ? plan.current_path : plan.new_path;
    if (plan.representable && !taken && files::RenameWithoutReplacing(plan.current_path, new_path)) {
      if (!own_name) shown_by_other_entries.erase(plan.current_cp932);
      PrintNamePair(plan.current_output, plan.new_output, encoding);
    } else {
      // A name that is no CP932 text, or one that is taken, was never handed
      // to the file system.
      const int error = !plan.representable ? EILSEQ : taken ? EEXIST : errno;
      any_failed = true;
      PrintDocumentMessageUtf8(plan.current_output, encoding, "Error",
                               files::RenameFailureTextUtf8(plan.current_path, plan.new_path) + " (" +
                                   RenameFailureReason(error) + ")");
    }
  }
  return any_failed ? kExitFailed : kExitDone;
}

}  // namespace cli
