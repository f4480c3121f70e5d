// Rule file editing: "kestrune.csv" in the program folder opened in the
// desktop's application for .csv files, created empty first on request when
// it is missing.

#include <cstdio>

#include "window/desktop/desktop.h"
#include "files/file_system.h"
#include "window/desktop/paths.h"
#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "rules/rule_table.h"

namespace {

using rules::kRuleFileName;

// Whether the rule file opens for reading. Only a regular file opens, so a
// folder of that name counts as missing, as on Windows (and the creation then
// fails with its message).
bool RuleFileOpensForReading(const CString& path) {
  std::FILE* file = files::OpenFile(path.view(), "rt");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

void CRenameDlg::OnEditRules() {
  const CString path = JoinPath(m_programDir, kRuleFileName);
  if (!RuleFileOpensForReading(path)) {
    CString question;
    question.Format(encoding::Sjis("リネーム条件定義ファイル %s が見つかりません。\n作成しますか？").c_str(),
                    kRuleFileName);
    if (ShowMessage(question, encoding::Sjis("確認").c_str(), MB_YESNO) == IDNO) return;
    std::FILE* created = files::OpenFile(path.view(), "wt");
    if (!created) {
      ShowMessage(encoding::Sjis("リネーム条件定義ファイルの作成に失敗しました。").c_str(), "Error", MB_OK);
      return;
    }
    std::fclose(created);
  }
  OpenWithAssociatedApplication(OpenOwner::NoWindow, path);
}
