// The full-text search's word and the row of its last hit, which the search
// (the menu, Ctrl+F) and F3 share for the life of the main window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class SearchWord {
 public:
  // The longest word kept, in bytes.
  static constexpr std::size_t kMaxBytes = 255;

  // Keeps `word` (CP932) as the word to search for. The edit box sets no
  // limit; a longer word is cut to the 255 bytes that fit, and a double-byte
  // character that the cut would split is dropped whole, so the word kept
  // never ends in half a character (which could match the first byte of any
  // other character). The same word goes on after the last hit, as F3 does;
  // another word starts again at the first row. False, changing nothing, for
  // a word that is empty.
  bool Take(std::string_view word);

  std::string m_word;   // CP932; empty until a word has been searched for
  int m_lastHit = -1;   // the row of the last hit; -1: the first row is next
};
