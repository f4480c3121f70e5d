#include "cli/rename_plan.h"

#include "cli/rename_failure.h"
#include "files/file_system.h"
#include "files/rename_file.h"
#include "journal/journal.h"

namespace cli {

PlannedRename Plan(const NamedDocument& named, const std::string& folder, Encoding encoding) {
  PlannedRename plan;
  plan.current_output = CurrentNameForOutput(named.document, encoding);
  plan.row.current_cp932 = named.document.cp932_name;
  plan.row.current_path = named.document.native_path;
  if (named.generated) {
    // A name longer than the file system takes would always fail: it is cut
    // before its extension, and printed as cut.
    plan.row.new_cp932 = jobs::NewNameAsTried(named.generated_cp932, folder);
    // A backslash of the new name is a separator at the file system edge.
    plan.row.new_path = folder + "/" + files::NativePathForNewName(plan.row.new_cp932);
    plan.row.representable = files::IsExactCp932(plan.row.new_cp932);
    plan.new_output = ForOutput(plan.row.new_cp932, encoding);
  } else {
    // The row keeps its current name, which always matches *.pdf already.
    plan.row.new_cp932 = named.document.cp932_name;
    plan.row.new_path = named.document.native_path;
    plan.new_output = plan.current_output;
  }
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
