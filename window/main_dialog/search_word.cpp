/*
 * Cuts the search word to size, then stores it.
 */
#include "window/main_dialog/search_word.h"

#include "rules/double_byte.h"

bool SearchWord::Take(std::string_view word) {
  if (word.size() > kMaxBytes) {
    const std::string_view cut = word.substr(0, kMaxBytes);
    word = cut.substr(0, rules::LengthWithoutHalfCharacterAtEnd(cut));
  }
  if (word.empty()) return false;
  // Compared after the cut, so long words differing only beyond it keep the last hit.
  if (word != m_word) m_lastHit = -1;
  m_word = word;
  return true;
}
