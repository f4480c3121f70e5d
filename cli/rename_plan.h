// One document's renaming as the command line plans it, shared by rename
// and watch: the generated name with ".pdf" added and fitted to the file
// system, its paths, and what the look before the batch compares.
#pragma once

#include <string>

#include "cli/name_rows.h"
#include "cli/output.h"
#include "journal/journal.h"
#include "name_check/name_check.h"

namespace cli {

struct PlannedRename {
  std::string current_output;  // as printed
  std::string new_output;
  std::string current_path;    // native
  std::string new_path;
  std::string current_cp932;   // the current name as the list shows it
  std::string new_cp932;       // the generated name, when there is one
  std::string current_native;  // the current name as the folder holds it
  // A generated name with bytes that are not CP932 text cannot be given to
  // the file system as it stands; its renaming fails.
  bool representable = true;

  // Whether the document keeps its name (no name generated, or the same).
  bool OwnName() const { return new_cp932.empty() || new_cp932 == current_cp932; }
  // The names as files::CheckNewNames takes them.
  files::PlannedName ForCheck() const;
};

PlannedRename Plan(NamedDocument row, const std::string& folder, Encoding encoding);

// The journal of the command line: kestrune_history.txt in the current folder.
std::string JournalPath();

// "Error: 履歴ファイル PATH に書き込めません。" on stderr, the path made absolute.
void PrintJournalFailure(const std::string& journal_path);

// A failed renaming on stderr, named by the document, with its reason:
// "NAME: Error: 旧:OLD\n新:NEW\nのリネームに失敗しました。 (REASON)".
void PrintRenameFailure(std::string_view name, Encoding encoding, const std::string& old_path,
                        const std::string& new_path, int error);

}  // namespace cli
