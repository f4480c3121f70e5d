// Name generation in the window: button 1004 proposes a new name in column 0
// for each selected document (or, after a question, for all of them) from the
// rules of the rule file.
#include <string>

#include "app/desktop.h"
#include "app/document.h"
#include "app/paths.h"
#include "app/program_state.h"
#include "app/rename_dlg.h"
#include "encoding/cp932.h"
#include "list/rename_list.h"
#include "rules/clock.h"
#include "rules/name_generation.h"
#include "renaming/read_rule_file.h"

namespace {

// Column 0 takes a generated name only when it is longer than this; a
// shorter one leaves what column 0 held (the file name, an earlier name, the
// user's own edit).
constexpr std::size_t kShortestNameBytesNotWritten = 4;

}  // namespace

void CRenameDlg::OnGenerateNames() {
  // One date for every document of the command, even across midnight.
  const rules::GenerationDate date = rules::DateFromTime(rules::CurrentTime());

  UINT run_set = LVNI_SELECTED;
  if (m_renameList.GetNextItem(-1, LVNI_SELECTED) == -1) {
    const int answer = ShowMessage(
        encoding::Sjis("全てのファイルを解析します\n(ファイル数によっては非常に時間がかかります)。\nよろしいですか？").c_str(),
        encoding::Sjis("確認").c_str(), MB_YESNO);
    if (answer == IDNO) return;
    run_set = LVNI_ALL;
  }

  // The rules are read after the question and before the first document, so
  // that edits saved up to that moment apply.
  const std::optional<unsigned> rule_count = ReadRuleFile();
  if (!rule_count) return;

  for (int item = m_renameList.GetNextItem(-1, run_set); item != -1; item = m_renameList.GetNextItem(item, run_set)) {
    const CString current_name = ReadListName(m_renameList, item, kCurrentNameColumn);
    // A document that cannot be loaded has shown its message; the others go on.
    if (!LoadDocument(JoinPath(m_targetFolder, current_name))) continue;
    ExtractText();
    const std::string name =
        rules::GenerateName(g_textBuf, g_ruleKeywords, g_ruleTemplates, *rule_count, date, current_name.view());
    if (name.size() > kShortestNameBytesNotWritten) m_renameList.SetItemText(item, kNewNameColumn, name.c_str());
    ReleaseDocument();
  }
}
