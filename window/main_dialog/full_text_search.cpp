// The full-text search: the word asked for in the search dialog, then the
// documents of the rename list from the item after the last hit, read ahead
// on the document pipeline and looked at in list order until one's text
// holds the word. There is no wrap-around within one run: the end of the
// list resets the position, clears the selection and says so in the status
// line, and the next run starts at the first item.
#include <cstring>
#include <optional>
#include <vector>

#include "window/long_commands/command_documents.h"
#include "window/long_commands/command_progress.h"
#include "window/main_dialog/rename_dlg.h"
#include "texts/window_texts.h"
#include "window/main_dialog/rename_list.h"
#include "window/search_dialog/search_dlg.h"

void CRenameDlg::OnFullTextSearch() {
  CSearchDlg dialog;  // no parent: modal over the main window
  dialog.m_word = CString(m_search.m_word);
  if (dialog.DoModal() != IDOK) return;
  if (!m_search.Take(dialog.m_word.view())) return;
  FindNext();
}

void CRenameDlg::FindNext() {
  if (m_search.m_word.empty()) {
    // OnFullTextSearch calls back only with a stored word, so this nests
    // at most once.
    OnFullTextSearch();
    return;
  }
  std::vector<int> items;
  std::vector<CString> names;
  for (int item = m_renameList.GetNextItem(m_search.m_lastHit, LVNI_ALL); item != -1;
       item = m_renameList.GetNextItem(item, LVNI_ALL)) {
    items.push_back(item);
    names.push_back(ReadListName(m_renameList, item, kCurrentNameColumn));
  }

  SetStatus("");
  // Documents that cannot be read are passed over and named together once
  // the search has ended and its progress window has gone.
  app::DocumentMessages messages(m_renameList, items.size());
  bool ended = false;  // the end of the list, without a hit
  {
    app::CommandProgress progress(*this, texts::Searching().Sjis(), items.size());
    // Leaving the loop (a hit, a cancel) stops the reading ahead.
    app::CommandDocuments documents(m_targetFolder, names, ExtractionOptions(), progress);
    std::size_t index = 0;
    for (; index < items.size(); ++index) {
      // Cancelled: the position stays, as if this search had not run.
      const std::optional<pipeline::DocumentResult> document = documents.Next();
      if (!document) break;
      messages.Add(items[index], names[index], document->messages);
      // Byte-wise over the text up to its first zero byte, at every offset:
      // a one-byte word can match the second byte of a double-byte character.
      if (document->loaded && std::strstr(document->text.c_str(), m_search.m_word.c_str()) != nullptr) {
        const int item = items[index];
        m_search.m_lastHit = item;
        m_renameList.SetItemState(-1, 0, LVIS_SELECTED);
        m_renameList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_renameList.EnsureVisible(item, FALSE);
        break;
      }
      progress.Step();
    }
    ended = index == items.size();
  }
  if (ended) {
    // No hit: no row stays highlighted as if it were one.
    m_search.m_lastHit = -1;
    m_renameList.SetItemState(-1, 0, LVIS_SELECTED);
  }
  messages.ShowSummary();
  if (ended) SetStatus(texts::NotFoundStatus(m_search.m_word));
}
