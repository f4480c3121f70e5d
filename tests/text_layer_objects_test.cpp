// The text layer's font (pdf_worker/text_layer_objects.h), written into
// pages with qpdf and read back by poppler's pdftotext: every character
// copies out as it was written, those past the basic plane (surrogate
// pairs in the ToUnicode map) included, and the pages share one font.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <string>
#include <vector>

#include "pdf_worker/text_layer_objects.h"
#include "tests/support/test_env.h"

namespace {

using pdf_worker::LayerFont;

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
  ::pclose(pipe);
  return output;
}

TEST(TextLayerFontTest, EveryCharacterCopiesOutAsItWasWritten) {
  // Per page, words: Latin, kana and kanji, half-width kana, a symbol, a
  // kanji and an emoji past the basic plane, characters of the private use
  // area and the top of the basic plane.
  const std::vector<std::vector<std::u32string>> pages = {
      {U"Invoice", U"請求書", U"ｱｲｳｴｵ", U"№42", U"¥128,500"},
      {U"𠮷野家", U"🙂", U"\uE000\uF8FF", U"\uFFFD", U"株式会社"}};
  QPDF pdf;
  pdf.emptyPDF();
  LayerFont font(pdf);
  std::string expected;
  for (const std::vector<std::u32string>& words : pages) {
    std::string content = "BT\n" + std::string(pdf_worker::kLayerFontName) + " 12 Tf\n";
    double y = 180;
    for (const std::u32string& word : words) {
      content += "1 0 0 1 20 " + std::to_string(y) + " Tm <";
      for (const char32_t c : word) {
        const std::optional<unsigned> cid = font.Cid(c);
        ASSERT_TRUE(cid.has_value()) << static_cast<unsigned>(c);
        content += pdf_worker::Hex4(*cid);
        expected += Utf8(c);
      }
      content += "> Tj\n";
      expected += "\n";
      y -= 30;
    }
    content += "ET\n";
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 200] >>"));
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey(pdf_worker::kLayerFontName, font.Font());
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", pdf_worker::MarkedStream(pdf, content));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    expected += "\f";
  }
  font.Finish();
  test::TempDir folder;
  // qpdf keeps the file name's pointer until it writes.
  const std::string path = folder.Join("font.pdf");
  {
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
  }
  EXPECT_EQ(CommandOutput("pdftotext -enc UTF-8 -raw '" + folder.Join("font.pdf") + "' -"), expected);

  QPDF written;
  written.processFile(folder.Join("font.pdf").c_str());
  std::vector<QPDFPageObjectHelper> written_pages = QPDFPageDocumentHelper(written).getAllPages();
  ASSERT_EQ(written_pages.size(), 2u);
  auto font_of = [](QPDFPageObjectHelper& page) {
    return page.getAttribute("/Resources", false).getKey("/Font").getKey(pdf_worker::kLayerFontName).getObjGen();
  };
  EXPECT_EQ(font_of(written_pages[0]), font_of(written_pages[1])) << "one font for the pages";
}

TEST(TextLayerFontTest, CodePointsThatAreNoCharactersHaveNoCid) {
  QPDF pdf;
  pdf.emptyPDF();
  LayerFont font(pdf);
  for (const char32_t c : {char32_t{0}, char32_t{0xd800}, char32_t{0xdfff}, char32_t{0x110000}}) {
    EXPECT_FALSE(font.Cid(c).has_value()) << static_cast<unsigned>(c);
  }
  // A character past the basic plane keeps its CID, and two such have two.
  const std::optional<unsigned> first = font.Cid(U'𠮷');
  EXPECT_EQ(font.Cid(U'𠮷'), first);
  EXPECT_NE(font.Cid(U'🙂'), first);
  EXPECT_EQ(font.Cid(U'請'), std::optional<unsigned>(0x8acb));
}

}  // namespace
