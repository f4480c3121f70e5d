// The full-text search: the word asked for in the search dialog, then the
// documents of the rename list read one after the other from the item after
// the last hit until one's text holds the word. There is no wrap-around
// within one run: the end of the list resets the position, and the next run
// starts at the first item.
#include <cstring>
#include <string_view>

#include "app/document.h"
#include "app/paths.h"
#include "app/program_state.h"
#include "app/rename_dlg.h"
#include "list/rename_list.h"
#include "rules/double_byte.h"
#include "tools/search_dlg.h"

namespace {

// The word as g_searchWord can hold it. The edit box sets no limit; a longer
// word is cut to the 255 bytes that fit, and a double-byte character that the
// cut would split is dropped whole, so the stored word never ends in half a
// character (which could match the first byte of any other character).
std::string_view StorableWord(std::string_view word) {
  constexpr std::size_t kMaxWordBytes = kSearchWordBytes - 1;
  if (word.size() <= kMaxWordBytes) return word;
  const std::string_view cut = word.substr(0, kMaxWordBytes);
  return cut.substr(0, rules::LengthWithoutHalfCharacterAtEnd(cut));
}

}  // namespace

void CRenameDlg::OnFullTextSearch() {
  CSearchDlg dialog;  // no parent: modal over the main window
  dialog.m_word = g_searchWord;
  if (dialog.DoModal() != IDOK) return;
  const std::string_view word = StorableWord(dialog.m_word.view());
  if (word.empty()) return;
  // The same word continues after the last hit, as F3 does; another word
  // starts again at the first item.
  if (word != std::string_view(g_searchWord)) g_lastHit = -1;
  std::memcpy(g_searchWord, word.data(), word.size());
  g_searchWord[word.size()] = '\0';
  FindNext();
}

void CRenameDlg::FindNext() {
  if (g_searchWord[0] == '\0') {
    // OnFullTextSearch calls back only with a stored word, so this nests
    // at most once.
    OnFullTextSearch();
    return;
  }
  int item = g_lastHit;
  for (;;) {
    item = m_renameList.GetNextItem(item, LVNI_ALL);
    if (item == -1) {
      g_lastHit = -1;
      return;
    }
    const CString name = ReadListName(m_renameList, item, kCurrentNameColumn);
    // The message has been shown; the position stays, so the next search
    // meets this document again.
    if (!LoadDocument(JoinPath(m_targetFolder, name))) return;
    ExtractText();
    // Byte-wise over the text up to its first zero byte, at every offset:
    // a one-byte word can match the second byte of a double-byte character.
    const bool found = std::strstr(g_textBuf, g_searchWord) != nullptr;
    ReleaseDocument();
    if (found) {
      g_lastHit = item;
      m_renameList.SetItemState(-1, 0, LVIS_SELECTED);
      m_renameList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_renameList.EnsureVisible(item, FALSE);
      return;
    }
  }
}
