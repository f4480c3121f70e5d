// Name generation over a folder, shared by `names` and `rename`: every
// document of the folder named by the engine's job (jobs::GenerateNames,
// in parallel with --jobs), its messages printed, and the generated name
// kept when it is longer than 4 bytes, as the window writes it into column 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/folder_documents.h"
#include "cli/options.h"
#include "cli/output.h"
#include "rules/rule_table.h"

namespace cli {

struct NamedDocument {
  FolderDocument document;
  // Loaded, and extracted without a message of failure from its profile.
  // A document not read fails the run of names and rename.
  bool read = false;
  bool generated = false;        // a generated name replaced the current one
  std::string generated_cp932;   // the generated name, when `generated`
  std::vector<std::string> explanation_cp932;  // with --explain: cli/explain.h
};

// Reads the rule file of the options; when it is missing, says so (for the
// start folder's own rule file with the advice where to put it) and gives
// false. A file of more than 64 rules is noted.
bool ReadRules(const Options& options, rules::RuleTable& table);

// Checks the folder, reads the rule file, then hands each document's row to
// `on_row` in list order, after printing that document's messages (each
// named by the document, see PrintDocumentMessage). False when the folder is
// not found or the rule file is missing (its message printed, no document
// read).
bool GenerateNames(const Options& options, const std::function<void(const NamedDocument&)>& on_row);

// The new name as printed: the generated one, or the current name.
std::string NewNameForOutput(const NamedDocument& row, Encoding encoding);

}  // namespace cli
