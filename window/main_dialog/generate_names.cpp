// Name generation in the window: button 1004 proposes a new name in column 0
// for each selected document (or, after a question, for all of them) from the
// rules of the rule file. The documents are named by the engine's job
// (jobs/naming.h), read ahead on the document pipeline; their rows are
// applied one after the other in list order, behind the progress window
// once the generation runs long.
#include <optional>
#include <string>
#include <vector>

#include "window/long_commands/command_documents.h"
#include "window/long_commands/command_progress.h"
#include "window/desktop/desktop.h"
#include "window/main_dialog/rename_dlg.h"
#include "window/main_dialog/rename_list.h"
#include "jobs/naming.h"
#include "texts/texts.h"
#include "texts/window_texts.h"

void CRenameDlg::OnGenerateNames() {
  // One date for every document of the command, even across midnight.
  const rules::GenerationDate date = jobs::GenerationDateNow();

  UINT run_set = LVNI_SELECTED;
  if (m_renameList.GetNextItem(-1, LVNI_SELECTED) == -1) {
    const int answer = ShowMessage(
        texts::GenerateAllQuestion().Sjis().c_str(),
        texts::Confirm().Sjis().c_str(), MB_YESNO);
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
    app::CommandProgress progress(*this, texts::GeneratingNames().Sjis(), items.size());
    jobs::NamingInput input;
    const std::vector<std::string> paths = app::NativePaths(m_targetFolder, current_names);
    for (std::size_t index = 0; index < items.size(); ++index) {
      input.documents.push_back({paths[index], current_names[index].str()});
    }
    input.rules = &*table;
    input.date = date;
    const extract::ExtractOptions extraction = ExtractionOptions();
    input.reading = app::PipelineOptionsFor(extraction);
    jobs::NamingHooks hooks;
    // Nothing after a cancel: the rows not reached keep what they had.
    hooks.take_next = [&](pipeline::DocumentPipeline& pipeline) {
      return app::NextDrawing(pipeline, progress, extraction.profile == extract::PROFILE_OCR);
    };
    std::size_t named = 0;
    bool any_text = false;
    std::size_t index = 0;
    jobs::GenerateNames(input, hooks, [&](const jobs::NamedRow& row) {
      messages.Add(items[row.index], current_names[row.index], row.messages);
      any_text = any_text || (row.loaded && row.gave_text);
      if (row.taken) {
        m_renameList.SetItemText(items[row.index], kNewNameColumn, row.generated_cp932.c_str());
        ++named;
      }
      progress.Step();
      index = row.index + 1;
    });
    if (index < items.size()) {
      status = texts::CancelledStatus(index, items.size());
    } else {
      status = texts::NamedStatus(items.size(), named);
      if (named == 0 && !items.empty() && !any_text) status += " " + texts::NoTextCause().Sjis();
    }
  }
  messages.ShowSummary();
  SetStatus(status);
}
