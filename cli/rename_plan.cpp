#include "cli/rename_plan.h"

#include "cli/rename_failure.h"
#include "files/file_system.h"
#include "files/rename_file.h"
#include "rules/name_generation.h"

namespace cli {

files::PlannedName PlannedRename::ForCheck() const {
  const std::string new_native = OwnName() ? current_native : files::NativePathForNewName(new_cp932);
  return files::PlannedName{current_native, current_cp932, new_native, OwnName() ? current_cp932 : new_cp932};
}

PlannedRename Plan(NamedDocument row, const std::string& folder, Encoding encoding) {
  PlannedRename plan;
  plan.current_output = CurrentNameForOutput(row.document, encoding);
  plan.current_path = row.document.native_path;
  plan.current_cp932 = row.document.cp932_name;
  plan.current_native = row.document.native_name;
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

std::string JournalPath() { return files::kJournalFileName; }

void PrintJournalFailure(const std::string& journal_path) {
  PrintMessageUtf8("Error", files::JournalFailureTextUtf8(journal_path));
}

void PrintRenameFailure(std::string_view name, Encoding encoding, const std::string& old_path,
                        const std::string& new_path, int error) {
  PrintDocumentLineUtf8(name, encoding, RenameFailureLine(old_path, new_path, RenameFailureReason(error)));
}

}  // namespace cli
