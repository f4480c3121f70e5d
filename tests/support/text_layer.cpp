/*
 * Writes a page's text operators by hand and lets OnePageDocument build the file around them and
 * one image stream.
 */
#include "tests/support/text_layer.h"

#include "tests/support/pdf_writer.h"

namespace test_support {

std::string TextLayerDocument(const std::vector<std::string>& lines) {
  PdfStream text;
  text.data = "BT\n/F1 10.5 Tf\n1 0 0 1 72 760 Tm\n";
  // Hex strings need no escaping, whatever bytes a line holds.
  for (const std::string& line : lines) text.data += "<" + HexDigits(line) + "> Tj\n0 Tc\n";
  text.data += "ET";
  PdfStream image;
  image.dictionary = "/Type /XObject /Subtype /Image /Width 8 /Height 8";
  image.extra_filters = "/DCTDecode";
  image.data = "\xFF\xD8\xFF\xE0 <41> image bytes \xFF\xD9";
  return OnePageDocument({image}, {text});
}

}  // namespace test_support
