// A UTF-8 text of the catalogue's constants (the help's) with values in
// its places, marked {}, in order. Header only: the build-time writer of
// the manual pages takes it without the engine.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace texts {

inline std::string Fill(std::string_view utf8, std::initializer_list<std::string_view> values) {
  constexpr std::string_view kPlace = "{}";
  std::string text;
  for (const std::string_view value : values) {
    const std::size_t place = utf8.find(kPlace);
    if (place == std::string_view::npos) break;
    text += utf8.substr(0, place);
    text += value;
    utf8.remove_prefix(place + kPlace.size());
  }
  return text += utf8;
}

}  // namespace texts
