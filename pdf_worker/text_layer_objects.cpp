#include "pdf_worker/text_layer_objects.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

namespace pdf_worker {
namespace {

std::string Utf16Hex(char32_t point) {
  if (point < 0x10000) return Hex4(static_cast<unsigned>(point));
  const char32_t v = point - 0x10000;
  return Hex4(0xd800 + static_cast<unsigned>(v >> 10)) + Hex4(0xdc00 + static_cast<unsigned>(v & 0x3ff));
}

// The added streams are a few tens of kilobytes: the smallest output costs
// a millisecond or two. (The level is qpdf's global one, which nothing else
// in the worker uses: the writer leaves the document's own streams as they
// are.)
std::string Deflated(const std::string& data) {
  Pl_Flate::setCompressionLevel(9);
  Pl_Buffer buffer("deflated");
  Pl_Flate flate("deflate", &buffer, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  const std::shared_ptr<Buffer> bytes = buffer.getBufferSharedPointer();
  if (!bytes || bytes->getSize() == 0) return {};
  return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
}

QPDFObjectHandle FlateStream(QPDF& pdf, const std::string& data) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  stream.replaceStreamData(Deflated(data), QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
  return stream;
}

}  // namespace

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xffff);
  return text;
}

QPDFObjectHandle MarkedStream(QPDF& pdf, const std::string& data) {
  QPDFObjectHandle stream = FlateStream(pdf, data);
  stream.getDict().replaceKey(kTextLayerKey, QPDFObjectHandle::newBool(true));
  return stream;
}

std::optional<unsigned> LayerFont::Cid(char32_t c) {
  if (c == 0 || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) return std::nullopt;
  if (c < 0x10000) {
    blocks_.insert(static_cast<unsigned>(c >> 8));
    return static_cast<unsigned>(c);
  }
  if (const auto found = beyond_.find(c); found != beyond_.end()) return found->second;
  if (beyond_.size() >= 0x800) return std::nullopt;
  const unsigned cid = 0xd800 + static_cast<unsigned>(beyond_.size());
  beyond_.emplace(c, cid);
  return cid;
}

QPDFObjectHandle LayerFont::Font() {
  if (font_.isInitialized()) return font_;
  to_unicode_ = QPDFObjectHandle::newStream(&pdf_);
  QPDFObjectHandle descriptor = pdf_.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /FontDescriptor /FontName /KestruneGlyphless /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
      "/Ascent 1000 /Descent -1 /CapHeight 1000 /StemV 80 >>"));
  QPDFObjectHandle cid_font = pdf_.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /KestruneGlyphless "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 "
      "/CIDToGIDMap /Identity >>"));
  cid_font.replaceKey("/FontDescriptor", descriptor);
  QPDFObjectHandle font = QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type0 /BaseFont /KestruneGlyphless /Encoding /Identity-H >>");
  font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({cid_font}));
  font.replaceKey("/ToUnicode", to_unicode_);
  font.replaceKey(kTextLayerKey, QPDFObjectHandle::newBool(true));
  font_ = pdf_.makeIndirectObject(font);
  return font_;
}

void LayerFont::Finish() {
  if (!font_.isInitialized()) return;
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most 100 entries in a section; a range never crosses a change of
  // its codes' first byte.
  const std::vector<unsigned> blocks(blocks_.begin(), blocks_.end());
  for (std::size_t start = 0; start < blocks.size(); start += 100) {
    const std::size_t end = std::min(blocks.size(), start + 100);
    cmap += std::to_string(end - start) + " beginbfrange\n";
    for (std::size_t i = start; i < end; ++i) {
      const unsigned first = blocks[i] << 8;
      cmap += "<" + Hex4(first) + "> <" + Hex4(first | 0xff) + "> <" + Hex4(first) + ">\n";
    }
    cmap += "endbfrange\n";
  }
  const std::vector<std::pair<char32_t, unsigned>> beyond(beyond_.begin(), beyond_.end());
  for (std::size_t start = 0; start < beyond.size(); start += 100) {
    const std::size_t end = std::min(beyond.size(), start + 100);
    cmap += std::to_string(end - start) + " beginbfchar\n";
    for (std::size_t i = start; i < end; ++i) {
      cmap += "<" + Hex4(beyond[i].second) + "> <" + Utf16Hex(beyond[i].first) + ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  to_unicode_.replaceStreamData(Deflated(cmap), QPDFObjectHandle::newName("/FlateDecode"),
                                QPDFObjectHandle::newNull());
}

}  // namespace pdf_worker
