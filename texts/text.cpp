/*
 * Cuts a text at its places once and later joins the pieces with the values, so a {} inside a
 * value is never taken for a place.
 */
#include "texts/text.h"

#include "encoding/cp932.h"

namespace texts {
namespace {

constexpr std::string_view kPlace = "{}";

std::string Filled(const std::vector<std::string>& pieces, std::initializer_list<std::string_view> values) {
  std::string text = pieces.front();
  std::size_t piece = 1;
  for (const std::string_view value : values) {
    text += value;
    // Values beyond the places are run on at the end: pieces "a", "b" with values 1, 2 give
    // "a1b2".
    if (piece < pieces.size()) text += pieces[piece++];
  }
  // Places without a value stay marked, as Fill leaves them.
  for (; piece < pieces.size(); ++piece) (text += kPlace) += pieces[piece];
  return text;
}

}  // namespace

Text::Text(std::string_view utf8) : utf8_(utf8), sjis_(encoding::Sjis(utf8)) {
  // Adds a piece even for an empty text, so front() in Filled is valid. Without a further place,
  // substr takes the rest.
  for (;;) {
    const std::size_t place = utf8.find(kPlace);
    utf8_pieces_.emplace_back(utf8.substr(0, place));
    sjis_pieces_.push_back(encoding::Sjis(utf8_pieces_.back()));
    if (place == std::string_view::npos) break;
    utf8.remove_prefix(place + kPlace.size());
  }
}

std::string Text::Utf8(std::initializer_list<std::string_view> values) const { return Filled(utf8_pieces_, values); }

std::string Text::Sjis(std::initializer_list<std::string_view> values) const { return Filled(sjis_pieces_, values); }

}  // namespace texts
