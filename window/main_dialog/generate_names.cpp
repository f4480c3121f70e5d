// Name generation in the window: button 1004 proposes a new name in column 0
// for each selected document (or, after a question, for all of them) from the
// rules of the rule file. The documents are read ahead on the document
// pipeline; their results are applied one after the other in list order,
// behind the progress window once the generation runs long.
#include <optional>
#include <string>
#include <vector>

#include "window/long_commands/command_documents.h"
#include "window/long_commands/command_progress.h"
#include "window/desktop/desktop.h"
#include "window/main_dialog/main_texts.h"
#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "window/main_dialog/rename_list.h"
#include "rules/clock.h"
#include "rules/name_generation.h"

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
  const std::optional<rules::RuleTable> table = ReadRuleFile();
  if (!table) return;

  std::vector<int> items;
  std::vector<CString> current_names;
  for (int item = m_renameList.GetNextItem(-1, run_set); item != -1; item = m_renameList.GetNextItem(item, run_set)) {
    items.push_back(item);
    current_names.push_back(ReadListName(m_renameList, item, kCurrentNameColumn));
  }

  SetStatus("");
  // The messages of documents that cannot be read are shown together once
  // the progress window has gone; the others go on.
  app::DocumentMessages messages(m_renameList, items.size());
  std::string status;
  {
    app::CommandProgress progress(*this, encoding::Sjis("名称を生成しています"), items.size());
    // The rules are applied on the worker that read the document (the rule
    // table stays as it is until the command ends); the names are written in
    // list order here.
    std::vector<std::string> generated(items.size());
    // Whether a document gave any text; written by the worker of its index.
    std::vector<char> gave_text(items.size(), 0);
    app::CommandDocuments documents(
        m_targetFolder, current_names, ExtractionOptions(), progress,
        [&](std::size_t index, pipeline::DocumentResult& document) {
          generated[index] = rules::GenerateName(document.text.c_str(), table->keywords, table->templates,
                                                 table->count, date, current_names[index].view());
          gave_text[index] = !document.text.empty();
          document.text = std::string();
        });
    std::size_t named = 0;
    bool any_text = false;
    std::size_t index = 0;
    for (; index < items.size(); ++index) {
      // Nothing after a cancel: the rows not reached keep what they had.
      const std::optional<pipeline::DocumentResult> document = documents.Next();
      if (!document) break;
      messages.Add(items[index], current_names[index], document->messages);
      any_text = any_text || (document->loaded && gave_text[index]);
      if (document->loaded && rules::IsNameTaken(generated[index])) {
        m_renameList.SetItemText(items[index], kNewNameColumn, generated[index].c_str());
        ++named;
      }
      progress.Step();
    }
    if (index < items.size()) {
      status = main_texts::CancelledStatus(index, items.size());
    } else {
      status = main_texts::NamedStatus(items.size(), named);
      if (named == 0 && !items.empty() && !any_text) status += " " + main_texts::NoTextCause();
    }
  }
  messages.ShowSummary();
  SetStatus(status);
}
