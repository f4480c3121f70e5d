// The objects that the text layer (pdf_worker/text_layer.h) adds to a
// document: its content streams, compressed and marked as ours, and the one
// glyph-less font that every page written in a run shares.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace pdf_worker {

// The key in the dictionaries of the streams and the font of our layer.
inline constexpr char kTextLayerKey[] = "/KestruneTextLayer";
// The font's name in a page's resources.
inline constexpr char kLayerFontName[] = "/KestruneOCR";

// A content stream of `data`, compressed with Flate as small as zlib makes
// it, its dictionary bearing kTextLayerKey.
QPDFObjectHandle MarkedStream(QPDF& pdf, const std::string& data);

// The four hex digits of a CID in a string of a content stream.
std::string Hex4(unsigned value);

// The glyph-less Type0 font (Identity-H, every glyph one em wide) of the
// pages written in a run, with a ToUnicode map, so that any text, Japanese
// included, copies out as it was recognised. A character's CID is its code
// point where that is a character of the basic plane (all but the
// surrogates' range), so that the map is one range for each 256 code
// points in use, however many pages and characters; a character past the
// basic plane takes a CID of the surrogates' range, which no character of
// the basic plane has, mapped on its own.
class LayerFont {
 public:
  explicit LayerFont(QPDF& pdf) : pdf_(pdf) {}

  // The CID of `c`; nothing for a code point that is no character, or
  // past the 2,048 CIDs of the surrogates' range.
  std::optional<unsigned> Cid(char32_t c);

  // The font (an indirect object), made at the first call.
  QPDFObjectHandle Font();

  // Writes the ToUnicode map of every CID given out: after the last page.
  void Finish();

 private:
  QPDF& pdf_;
  std::set<unsigned> blocks_;            // the basic plane's code points in use, by 256
  std::map<char32_t, unsigned> beyond_;  // past the basic plane: CIDs from 0xD800
  QPDFObjectHandle font_;
  QPDFObjectHandle to_unicode_;
};

}  // namespace pdf_worker
