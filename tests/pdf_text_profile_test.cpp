// PROFILE_PDF_TEXT: any searchable PDF read through poppler. The documents
// are built here with the test PDF writer, with fonts complete enough for a
// PDF reader to map the text back to Unicode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "extract/extract.h"
#include "extract/pdf_text_profile.h"
#include "rules/name_generation.h"
#include "tests/support/extract_run.h"
#include "tests/support/pdf_writer.h"

namespace {

using encoding::Sjis;
using extract::Message;
using test_support::HexDigits;
using test_support::RunExtract;
using test_support::PdfStream;

constexpr int kPdfText = extract::PROFILE_PDF_TEXT;

PdfStream Raw(std::string data) {
  PdfStream stream;
  stream.data = std::move(data);
  return stream;
}

PdfStream Flate(std::string data) {
  PdfStream stream = Raw(std::move(data));
  stream.filter = test_support::StreamFilter::kFlate;
  return stream;
}

std::string Hex(std::string_view utf8) { return "<" + HexDigits(Sjis(utf8)) + ">"; }

// A document of one content stream per page. /F1 is a Japanese CID font over
// the Adobe-Japan1 collection with the CP932 character map, as an office
// suite or an OCR program writes it (the descendant font and its descriptor
// are what the scanners leave out); half-width CIDs get half-width advances so
// that "ABC 御中" stays one word group. /F2 is Helvetica in WinAnsi.
std::string Document(const std::vector<PdfStream>& pages) {
  test_support::PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int page_tree = writer.ReserveObject();
  const int descriptor = writer.AddObject(
      "<< /Type /FontDescriptor /FontName /HeiseiMin-W3 /Flags 6 /FontBBox [0 -141 1000 859]"
      " /ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 709 /StemV 93 >>");
  const int cid_font = writer.AddObject(
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiMin-W3"
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>"
      " /FontDescriptor " + std::to_string(descriptor) + " 0 R /W [1 632 500] >>");
  const int japanese = writer.AddObject(
      "<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiMin-W3 /Encoding /90ms-RKSJ-H"
      " /DescendantFonts [" + std::to_string(cid_font) + " 0 R] >>");
  const int latin = writer.AddObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string kids;
  for (const PdfStream& content : pages) {
    const int contents = writer.AddStream(content);
    const int page = writer.AddObject(
        "<< /Type /Page /Parent " + std::to_string(page_tree) + " 0 R /MediaBox [0 0 595 842]"
        " /Resources << /Font << /F1 " + std::to_string(japanese) + " 0 R /F2 " + std::to_string(latin) +
        " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
  }
  writer.SetObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(page_tree) + " 0 R >>");
  writer.SetObject(page_tree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                  std::to_string(pages.size()) + " >>");
  return writer.Finish(catalog);
}

// An invoice page: three lines 30 points apart.
PdfStream InvoicePage() {
  return Raw("BT /F1 12 Tf 72 760 Td " + Hex("請求書") + " Tj 0 -30 Td " + Hex("株式会社ABC 御中") +
             " Tj 0 -30 Td /F2 12 Tf (2008/12/10) Tj ET");
}

// The text layers of the five device families, as their profiles' tests
// write them.
PdfStream TxLayout() {  // PROFILE_PLAIN_BT
  return Raw("BT\n/F1 10.5 Tf\n1 0 0 1 72 760 Tm\n" + Hex("請求書") + " Tj\n0 Tc\n" + Hex("株式会社") +
             " Tj\n0 Tc\nET");
}
PdfStream RksjRawLayout() {  // PROFILE_RKSJ_RAW: literal strings of CP932 bytes
  return Raw("BT /F1 12 Tf 72 700 Td (" + Sjis("請求書") + ") Tj\n(" + Sjis("株式会社") + ") ' ET");
}
PdfStream StratosLayout() {  // PROFILE_FLATE_TC16
  return Flate("BT\n/F1 16 Tf\n1 16 0Tc\n" + Hex("請求書") + "Tj\n1 16 0Tc\n" + Hex("株式会社") + "Tj\nET\n");
}
PdfStream PaperlineLayout() {  // PROFILE_FLATE_TC
  return Flate("BT\n/F1 12 Tf\n72 760 Td\n0 Tc\n" + Hex("請求書") + " Tj\n0 Tc\n" + Hex("株式会社") +
               " Tj\nET\n");
}
PdfStream HarvelLayout() {  // PROFILE_TAB_HEX
  return Raw("BT\r\n/F1 9 Tf\r\n\t" + Hex("請求書") + " Tj\r\n\t" + Hex("株式会社") + " Tj\r\nET");
}

Message Unreadable() { return {"Error", Sjis("PDFの解析に失敗しました。")}; }

struct PdfTextCase {
  const char* name;
  std::string document;
  std::string expected_text;  // CP932
  std::vector<Message> expected_messages = {};
  bool add_newline = true;
  std::uint32_t capacity_bytes = 65536;
};

void PrintTo(const PdfTextCase& row, std::ostream* out) { *out << row.name; }

class PdfTextProfileTest : public testing::TestWithParam<PdfTextCase> {};

TEST_P(PdfTextProfileTest, ExtractsTheTextInReadingOrder) {
  const PdfTextCase& row = GetParam();
  const test_support::ExtractRun run = RunExtract(row.document, kPdfText, row.add_newline, row.capacity_bytes);
  EXPECT_EQ(run.text, row.expected_text);
  ASSERT_EQ(run.messages.size(), row.expected_messages.size());
  for (std::size_t i = 0; i < run.messages.size(); ++i) {
    EXPECT_EQ(run.messages[i].caption, row.expected_messages[i].caption);
    EXPECT_EQ(run.messages[i].text, row.expected_messages[i].text);
  }
}

std::vector<PdfTextCase> Cases() {
  const std::string invoice = Sjis("請求書");
  const std::string addressee = Sjis("株式会社ABC 御中");
  const std::string invoice_lines = invoice + "\n" + addressee + "\n2008/12/10\n";
  const std::string invoice_document = Document({InvoicePage()});
  // The same word twice on a page reads as one text line; words on
  // different pages as lines in page order.
  const std::string joined = invoice + Sjis("株式会社");
  return {
      {"InvoiceLines", invoice_document, invoice_lines},
      {"LineBreaksOff", invoice_document, invoice + addressee + "2008/12/10", {}, false},
      {"PagesInOrder",
       Document({Raw("BT /F2 12 Tf 72 760 Td (first) Tj ET"), Raw("BT /F2 12 Tf 72 760 Td (second) Tj ET")}),
       "first\nsecond\n"},
      // A character without a CP932 form is left out, not replaced: e acute
      // (WinAnsi 0xE9) has none.
      {"CharacterWithoutCp932FormLeftOut", Document({Raw("BT /F2 12 Tf 72 760 Td (caf\\351 au lait) Tj ET")}),
       "caf au lait\n"},
      {"LineOfOnlyUnconvertibleCharactersGivesNoLine",
       Document({Raw("BT /F2 12 Tf 72 760 Td (\\351\\350) Tj 0 -30 Td (ok) Tj ET")}), "ok\n"},
      {"PageWithoutTextGivesNothing", Document({Raw("q 10 0 0 10 0 0 cm Q")}), ""},
      // The capacity cuts the text byte by byte, like the other profiles
      // (here inside the third character), and the terminator stays inside.
      {"CapacityCutsTheText", invoice_document, invoice.substr(0, 5), {}, true, 5},
      {"CapacityAtTheLineBreak", invoice_document, invoice + "\n", {}, true, 7},
      {"CapacityZero", invoice_document, "", {}, true, 0},
      {"CapacityWithoutLineBreaks", invoice_document, (invoice + addressee).substr(0, 12), {}, false, 12},
      // The device families' layouts with a complete font.
      {"TxLayout", Document({TxLayout()}), joined + "\n"},
      {"StratosLayout", Document({StratosLayout()}), joined + "\n"},
      {"PaperlineLayout", Document({PaperlineLayout()}), joined + "\n"},
      {"HarvelLayout", Document({HarvelLayout()}), joined + "\n"},
      // "'" moves by the text leading, which is 0 here: the second string
      // is drawn over the first, and poppler reads it first.
      {"RksjRawLayout", Document({RksjRawLayout()}), Sjis("株式会社") + "\n" + invoice + "\n"},
      // What poppler cannot read: one message, an empty text.
      {"NotAPdf", "%PDF-1.4\nnot a document at all", "", {Unreadable()}},
      {"EmptyFile", "", "", {Unreadable()}},
      {"OnlyAHeader", "%PDF-1.7\n", "", {Unreadable()}},
  };
}

INSTANTIATE_TEST_SUITE_P(Rows, PdfTextProfileTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PdfTextCase>& info) { return info.param.name; });

// The layouts exactly as the device families write them: a Type0 font with
// no descendant font, so that a PDF reader has no way from the codes to
// Unicode. The document is readable (no message), but none of the words come
// out: those files stay with their byte-level profiles.
TEST(PdfTextProfileDeviceFixtures, ScannerFontsGiveNoWordsAndNoMessage) {
  const struct {
    const char* name;
    std::vector<PdfStream> contents;
    const char* encoding;
  } layouts[] = {
      {"tx", {TxLayout()}, "/Identity-H"},
      {"rksj raw", {RksjRawLayout()}, "/90ms-RKSJ-V"},
      {"stratos", {StratosLayout()}, "/Identity-H"},
      {"paperline", {PaperlineLayout()}, "/Identity-H"},
      {"harvel", {HarvelLayout()}, "/Identity-H"},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::string document = test_support::OnePageDocument({}, layout.contents, layout.encoding);
    const test_support::ExtractRun run = RunExtract(document, kPdfText);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.text.find(Sjis("請求書")), std::string::npos);
    EXPECT_EQ(run.text.find(Sjis("株式会社")), std::string::npos);
  }
}

// Damaged copies of the invoice. poppler rebuilds a wrong cross-reference
// table from the objects themselves; without the trailer it has no catalog
// and the document is unreadable: the message once, an empty text.
TEST(PdfTextProfileDamage, DamagedCopiesOfTheInvoice) {
  const std::string whole = Document({InvoicePage()});
  const std::size_t startxref = whole.rfind("startxref\n");
  const struct {
    const char* name;
    std::string document;
    bool readable;
  } copies[] = {
      {"xref offset points nowhere", whole.substr(0, startxref) + "startxref\n7\n%%EOF\n", true},
      {"xref table and trailer cut off", whole.substr(0, whole.find("xref")), false},
      {"cut off after the header", whole.substr(0, 40), false},
  };
  for (const auto& copy : copies) {
    SCOPED_TRACE(copy.name);
    const test_support::ExtractRun run = RunExtract(copy.document, kPdfText);
    if (copy.readable) {
      EXPECT_TRUE(run.messages.empty());
      EXPECT_NE(run.text.find(Sjis("請求書")), std::string::npos);
    } else {
      EXPECT_EQ(run.text, "");
      ASSERT_EQ(run.messages.size(), 1u);
      EXPECT_EQ(run.messages[0].caption, "Error");
      EXPECT_EQ(run.messages[0].text, Unreadable().text);
    }
  }
}

// Name generation works on this text as on any other profile's.
TEST(PdfTextProfileRules, RulesApplyToTheExtractedLines) {
  const test_support::ExtractRun run = RunExtract(Document({InvoicePage()}), kPdfText);
  const std::vector<rules::Rule> rule_rows = {
      {Sjis("請求書"), Sjis("請求書_")}, {Sjis("株式会社"), "%L2_"}, {"2008/", "%L2"}};
  const std::string name = rules::GenerateName(run.text, rule_rows, rules::GenerationDate{10, 11, 108}, "scan0001.pdf");
  // The slashes of the date become spaces in a file name.
  EXPECT_EQ(name, Sjis("請求書_株式会社ABC 御中_2008 12 10"));
}

}  // namespace
