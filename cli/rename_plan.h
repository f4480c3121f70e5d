// One document's renaming as the command line plans it, shared by rename
// and watch: the generated name with ".pdf" added and fitted to the file
// system (jobs::NewNameAsTried), its paths, and the names as printed.
#pragma once

#include <string>

#include "cli/name_rows.h"
#include "cli/output.h"
#include "jobs/rename_batch.h"

namespace cli {

struct PlannedRename {
  jobs::RenameRow row;         // the paths native, the names CP932
  std::string current_output;  // as printed
  std::string new_output;
};

PlannedRename Plan(const NamedDocument& named, const std::string& folder, Encoding encoding);

// The journal of the command line: kestrune_history.txt in the current folder.
std::string JournalPath();

// "Error: 履歴ファイル PATH に書き込めません。" on stderr, the path made absolute.
void PrintJournalFailure(const std::string& journal_path);

// A failed renaming on stderr, named by the document, with its reason:
// "NAME: Error: 旧:OLD\n新:NEW\nのリネームに失敗しました。 (REASON)".
void PrintRenameFailure(std::string_view name, Encoding encoding, const std::string& old_path,
                        const std::string& new_path, int error);

}  // namespace cli
