// One text of the catalogue in its two forms: UTF-8 (as written, what the
// command line prints) and CP932 (what the window and the engine's messages
// hold), the CP932 form converted once, when the text is made. A text may
// mark places for values with {}: the values, in the form of the text they
// go into, are put there in order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace texts {

class Text {
 public:
  explicit Text(std::string_view utf8);

  const std::string& Utf8() const { return utf8_; }
  const std::string& Sjis() const { return sjis_; }

  // The text with `values` in its places: UTF-8 values into the UTF-8 form,
  // CP932 values into the CP932 form (numbers and ASCII fit both).
  std::string Utf8(std::initializer_list<std::string_view> values) const;
  std::string Sjis(std::initializer_list<std::string_view> values) const;

 private:
  std::string utf8_;
  std::string sjis_;
  // Each form cut at its places; one piece more than places. The cut is
  // made in UTF-8, where '{' is never part of a character, and each piece
  // converted on its own, so that a second byte of CP932 is never taken
  // for a place.
  std::vector<std::string> utf8_pieces_;
  std::vector<std::string> sjis_pieces_;
};

}  // namespace texts

// Defines `const texts::Text& name()`, a text made once, on first use,
// safely from any thread. For the catalogue's own files.
#define KESTRUNE_TEXT(name, utf8)          \
  const ::texts::Text& name() {            \
    static const ::texts::Text text(utf8); \
    return text;                           \
  }
