// [ 文字情報の埋め込み ] (menu command 32775): each selected document (or,
// after a question, every document of the list) made searchable in place,
// as `kestrune-cli ocr` does it: the engine's job (jobs/searchable_batch.h)
// recognises the pages without text with the recognition row's worker and
// bounds, writes the words back as an invisible text layer and
// puts the new file in place of the original, whose bytes are kept and
// recorded in the window's journal as one batch, so that [ 元に戻す ] puts
// every original back. The documents are recognised on the job's threads,
// one per processor, while this one draws the progress window and puts
// them in place in list order; キャンセル stops before the next one (those
// being recognised are stopped at once and left as they were), and the
// documents done stay done. The file names do not change, so the list and
// its proposed names stay as they are. The status line says how many were
// made searchable, passed over for their text, or failed; the failures'
// messages come in one box at the end.
#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "encoding/cp932.h"
#include "jobs/searchable_batch.h"
#include "journal/journal.h"
#include "texts/texts.h"
#include "texts/window_texts.h"
#include "window/desktop/desktop.h"
#include "window/long_commands/command_documents.h"
#include "window/long_commands/command_progress.h"
#include "window/main_dialog/rename_dlg.h"
#include "window/main_dialog/rename_list.h"

void CRenameDlg::OnMakeSearchable() {
  // A build that cannot write a text layer says so, and nothing is asked.
  if (const std::optional<extract::Message> unavailable = jobs::SearchableUnavailable()) {
    ShowMessage(unavailable->text.c_str(), unavailable->caption.c_str(), MB_OK);
    return;
  }

  UINT run_set = LVNI_SELECTED;
  if (m_renameList.GetNextItem(-1, LVNI_SELECTED) == -1) {
    if (ShowMessage(texts::MakeAllSearchableQuestion().Sjis().c_str(), texts::Confirm().Sjis().c_str(), MB_YESNO) ==
        IDNO) {
      return;
    }
    run_set = LVNI_ALL;
  }

  std::vector<int> items;
  std::vector<CString> names;
  for (int item = m_renameList.GetNextItem(-1, run_set); item != -1; item = m_renameList.GetNextItem(item, run_set)) {
    items.push_back(item);
    names.push_back(ReadListName(m_renameList, item, kCurrentNameColumn));
  }

  SetStatus("");
  app::DocumentMessages failures(m_renameList, items.size(), [](std::size_t count) {
    return texts::NotSearchableHeadline().Sjis({std::to_string(count)});
  });
  std::size_t written = 0;
  std::size_t had_text = 0;
  std::size_t failed = 0;
  bool journal_failed = false;
  std::size_t reached = 0;
  bool cancelled = false;
  {
    app::CommandProgress progress(*this, texts::MakingSearchable().Sjis(), items.size());
    jobs::SearchableBatchInput input;
    input.native_paths = app::NativePaths(m_targetFolder, names);
    input.extraction = ExtractionOptions();
    input.workers = std::max(1u, std::thread::hardware_concurrency());
    input.journal_path = RenameJournalPath();
    input.origin = jobs::kWindowSearchableOrigin;
    jobs::SearchableBatchHooks hooks;
    hooks.keep_going = [&](std::uint64_t pages_done, std::uint64_t pages_found) {
      if (pages_found > 0) progress.SetPages(pages_done, pages_found);
      progress.KeepDrawing();
      return !progress.Cancelled();
    };
    reached = jobs::MakeSearchableBatch(input, hooks, [&](std::size_t index, const jobs::SearchableDocument& document) {
      switch (document.outcome) {
        case jobs::SearchableOutcome::kMadeSearchable: ++written; break;
        case jobs::SearchableOutcome::kHadText: ++had_text; break;
        case jobs::SearchableOutcome::kNotRecorded: journal_failed = true; return;
        case jobs::SearchableOutcome::kFailed:
          ++failed;
          failures.Add(items[index], names[index], document.messages);
          break;
      }
      progress.Step();
    });
    cancelled = progress.Cancelled() && reached < items.size();
  }
  if (journal_failed) {
    ShowMessage(encoding::Utf8ToCp932(files::JournalFailureTextUtf8(RenameJournalPath())).text.c_str(), "Error",
                MB_OK);
  }
  failures.ShowSummary();
  SetStatus(cancelled ? texts::CancelledSearchableStatus(written + had_text + failed, items.size(), written, had_text,
                                                         failed)
                      : texts::SearchableStatus(written, had_text, failed));
}
