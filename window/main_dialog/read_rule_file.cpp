// Reading the rename rule file of the program folder for a name generation.
#include <optional>
#include <utility>

#include "window/desktop/desktop.h"
#include "files/file_system.h"
#include "window/desktop/paths.h"
#include "window/desktop/start_options.h"
#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "rules/rule_file.h"
#include "rules/rule_table.h"
#include "texts/texts.h"

// An empty result makes OnGenerateNames stop before it changes a row.
std::optional<rules::RuleTable> CRenameDlg::ReadRuleFile() const {
  const CString path = JoinPath(m_programDir, rules::kRuleFileName);
  // Constructed in place because ReadRuleTable fills an existing table; a default optional would
  // hold nothing to dereference.
  std::optional<rules::RuleTable> table(std::in_place);
  if (!rules::ReadRuleTable(files::NativePath(path.view()), *table)) {
    const app::RuleFolderPlace place = app::PlaceOfProgramFolder(m_programDir.view());
    ShowMessage(rules::MissingRuleFileMessage(place.folder, place.path), texts::Confirm().Sjis().c_str(), MB_OK);
    return std::nullopt;
  }
  // Too many rules is only a warning: the table is still returned, and the generation goes on once
  // the box is closed.
  if (table->beyond_limit) ShowMessage(rules::TooManyRulesMessage(), texts::Confirm().Sjis().c_str(), MB_OK);
  return table;
}
