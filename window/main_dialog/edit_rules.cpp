// Rule file editing: "kestrune.csv" in the program folder opened in the
// desktop's application for .csv files. A missing file is created on request
// with the example rules; on Linux a Shift_JIS file is first offered its
// UTF-8 form (window/desktop/desktop_text.h).

#include <cstdio>
#include <string>

#include "window/desktop/desktop.h"
#include "window/desktop/desktop_text.h"
#include "files/file_system.h"
#include "window/desktop/paths.h"
#include "window/desktop/start_options.h"
#include "window/main_dialog/rename_dlg.h"
#include "rules/rule_table.h"
#include "texts/texts.h"
#include "texts/window_texts.h"

namespace {

using rules::kRuleFileName;

// Whether the rule file opens for reading. Only a regular file opens, so a
// folder of that name counts as missing, as on Windows (and the creation then
// fails with its message).
bool RuleFileOpensForReading(const std::string& native_path) {
  std::FILE* file = files::OpenNativeFile(native_path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// "リネーム条件設定ファイル kestrune.csv が見つかりません。\n現在のフォルダ PATH
// に作成しますか？" (設定フォルダ for the configuration folder).
std::string CreationQuestion(const CString& program_dir) {
  const app::RuleFolderPlace place = app::PlaceOfProgramFolder(program_dir.view());
  const texts::Text& question = place.folder == rules::RuleFolder::kConfiguration
                                    ? texts::CreateInConfigurationFolderQuestion()
                                    : texts::CreateInCurrentFolderQuestion();
  return texts::RuleFileMissingLine().Sjis() + question.Sjis({place.path});
}

}  // namespace

void CRenameDlg::OnEditRules() {
  const CString path = JoinPath(m_programDir, kRuleFileName);
  const std::string native_path = files::NativePath(path.view());
  if (RuleFileOpensForReading(native_path)) {
    app::OfferRuleFileConversion(native_path);
  } else {
    if (ShowMessage(CreationQuestion(m_programDir), texts::Confirm().Sjis().c_str(), MB_YESNO) == IDNO) return;
    if (!app::WriteNewRuleFile(native_path)) {
      ShowMessage(texts::RuleFileNotCreated().Sjis().c_str(), "Error", MB_OK);
      return;
    }
  }
  OpenWithAssociatedApplication(OpenOwner::NoWindow, path);
}
