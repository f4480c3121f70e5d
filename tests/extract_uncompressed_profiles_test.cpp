// The profiles that read the document bytes directly: PROFILE_PLAIN_BT,
// PROFILE_RKSJ_RAW and PROFILE_TAB_HEX, and the dispatch of ExtractText.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "extract/extract.h"
#include "tests/support/extract_run.h"
#include "tests/support/pdf_writer.h"

namespace {

using encoding::Sjis;
using test_support::HexDigits;
using test_support::OnePageDocument;
using test_support::RunExtract;
using test_support::PdfStream;

// A raw (uncompressed) stream.
PdfStream Raw(std::string data, std::string keyword_line_end = "\n") {
  PdfStream stream;
  stream.data = std::move(data);
  stream.keyword_line_end = std::move(keyword_line_end);
  return stream;
}

// The page image that every scanned page carries: bytes of no interest that
// a profile must skip.
PdfStream ScanImage() {
  PdfStream image = Raw("\xFF\xD8\xFF\xE0 stream-like <41> bytes \r\n <42> \xFF\xD9");
  image.dictionary = "/Type /XObject /Subtype /Image /Width 8 /Height 8";
  image.extra_filters = "/DCTDecode";
  return image;
}

// One line of the text layer as the TX series writes it: a hex string shown
// with Tj, then a character spacing (Tc) that the profile takes as the end of
// the line.
std::string TxLine(std::string_view utf8) {
  return "<" + HexDigits(Sjis(utf8)) + "> Tj\n0 Tc\n";
}

std::string TxTextStream(std::vector<std::string_view> lines) {
  std::string stream = "BT\n/F1 10.5 Tf\n1 0 0 1 72 760 Tm\n";
  for (std::string_view line : lines) stream += TxLine(line);
  return stream + "ET";
}

struct ProfileCase {
  const char* name;
  int profile;
  bool add_newline;
  std::string document;
  std::string expected_text;
  // Filler before and after changes nothing: false where the document is cut
  // off, so that bytes after it would become part of it.
  bool filler_neutral = true;
};

// Rows print as their names in test listings.
void PrintTo(const ProfileCase& row, std::ostream* out) { *out << row.name; }

class UncompressedProfileTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(UncompressedProfileTest, ExtractsTheTextLayer) {
  const ProfileCase& row = GetParam();
  const test_support::ExtractRun run = RunExtract(row.document, row.profile, row.add_newline);
  EXPECT_EQ(run.text, row.expected_text);
  EXPECT_TRUE(run.messages.empty());
}

// The rows whose documents are not cut off at their end, re-run with filler
// bytes before and after them.
class UncompressedProfileFillerTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(UncompressedProfileFillerTest, FillerBeforeAndAfterChangesNothing) {
  const ProfileCase& row = GetParam();
  const std::string filler = test_support::Filler();
  const test_support::ExtractRun run =
      RunExtract(filler + row.document + filler, row.profile, row.add_newline);
  EXPECT_EQ(run.text, row.expected_text);
}

std::vector<ProfileCase> PlainBtCases() {
  const int kProfile = extract::PROFILE_PLAIN_BT;
  const std::string invoice = Sjis("請求書");
  const std::string company = Sjis("株式会社");
  const std::string total = Sjis("合計");
  return {
      {"PlainBtOneStream", kProfile, true,
       OnePageDocument({ScanImage()}, {Raw(TxTextStream({"請求書", "株式会社"}))}),
       invoice + "\n" + company + "\n"},
      {"PlainBtLineBreaksOff", kProfile, false,
       OnePageDocument({ScanImage()}, {Raw(TxTextStream({"請求書", "株式会社"}))}),
       invoice + company},
      {"PlainBtTwoStreamsFollowEachOther", kProfile, true,
       OnePageDocument({ScanImage()}, {Raw(TxTextStream({"請求書"})), Raw(TxTextStream({"合計"}))}),
       invoice + "\n" + total + "\n"},
      {"PlainBtCrLfAfterKeywordIsNoTextStream", kProfile, true,
       OnePageDocument({}, {Raw(TxTextStream({"請求書"}), "\r\n")}), ""},
      {"PlainBtStreamWithoutBtIsSkipped", kProfile, true,
       OnePageDocument({}, {Raw("q 1 0 0 1 0 0 cm <41> Tj Q")}), ""},
      // The walk starts at the 't' of "stream", so a 'c' right after the
      // matched BT makes "Tc".
      {"PlainBtTcRightAfterBt", kProfile, true, "stream\nBTc <41> Tj\nendstream", "\nA"},
      // Tc only counts inside a text stream.
      {"PlainBtTcOutsideStreamsIgnored", kProfile, true,
       "0 Tc <41>\nstream\nBT <42> ET\nendstream\n1 Tc <43>", "B"},
      // After "endstream" the search starts at its 'e': its own "stream"
      // counts when "\nBT" follows.
      {"PlainBtEndstreamStartsNextSearch", kProfile, true,
       "stream\nBT <41> ET endstream\nBT <42> ET\nendstream", "AB"},
      // A stream that the file's end cuts off yields its text up to the end;
      // the hex string cut off there reads on into the zero bytes past it.
      {"PlainBtCutOffInsideHexString", kProfile, true, "stream\nBT\n<90BF",
       std::string("\x90\xBF\x00", 3), false},
      {"PlainBtCutOffBeforeEndstream", kProfile, true, "stream\nBT\n<41> Tj 0 Tc", "A\n", false},
      // A literal that begins within the last bytes never matches.
      {"PlainBtKeywordAtTheEnd", kProfile, true, "<41> stream\nB", "", false},
  };
}

std::vector<ProfileCase> RksjRawCases() {
  const int kProfile = extract::PROFILE_RKSJ_RAW;
  const std::string first = "BT /F1 12 Tf (" + Sjis("見積書") + ") Tj ET";
  const std::string second = "BT /F1 12 Tf (" + Sjis("請求書") + ") Tj\n(" + Sjis("御中") + ") ' ET";
  return {
      {"RksjRawOneStream", kProfile, true,
       OnePageDocument({ScanImage()}, {Raw(second)}, "/90ms-RKSJ-V"), second + "\n"},
      // Every stream after the encoding name starts the text over.
      {"RksjRawLastStreamAlone", kProfile, true,
       OnePageDocument({}, {Raw(first)}, "/90ms-RKSJ-V") +
           OnePageDocument({}, {Raw(second)}, "/90ms-RKSJ-V"),
       second + "\n"},
      {"RksjRawNoLineBreaksAdded", kProfile, false,
       OnePageDocument({}, {Raw(second)}, "/90ms-RKSJ-V"), second + "\n"},
      // One line-end byte is skipped: after CR LF the copy starts at the LF.
      {"RksjRawCrLfKeepsTheLineFeed", kProfile, true,
       OnePageDocument({}, {Raw(first, "\r\n")}, "/90ms-RKSJ-V"), "\n" + first + "\n"},
      // The search for "stream" starts at the '/' of the encoding name: the
      // first one after it counts, whatever object holds it.
      {"RksjRawFirstStreamOfAnyObject", kProfile, true,
       "<< /Encoding /90ms-RKSJ-V >>\n<< /Subtype /Image >>\nstream\nIMAGE\nendstream\n"
       "<< >>\nstream\nTEXT\nendstream",
       "IMAGE\n"},
      {"RksjRawOtherEncodingGivesNothing", kProfile, true,
       OnePageDocument({}, {Raw(first)}, "/90ms-RKSJ-H"), ""},
      {"RksjRawCutOffStream", kProfile, true, "/90ms-RKSJ-V stream\nBT (abc", "BT (abc", false},
      // A last keyword with no byte behind it still starts the text over.
      {"RksjRawKeywordAtTheEndEmptiesTheText", kProfile, true,
       "/90ms-RKSJ-V stream\nfirst\nendstream /90ms-RKSJ-V stream", "", false},
      {"RksjRawEncodingNameAtTheEnd", kProfile, true, "stream\nA\nendstream /90ms-RKSJ-", "", false},
  };
}

std::vector<ProfileCase> TabHexCases() {
  const int kProfile = extract::PROFILE_TAB_HEX;
  const std::string invoice = Sjis("請求書");
  const std::string company = Sjis("株式会社");
  const std::string harvel_stream = "BT\r\n/F1 9 Tf\r\n\t<" + HexDigits(invoice) + "> Tj\r\n\t<" +
                                    HexDigits(company) + "> Tj\r\nET";
  return {
      {"TabHexTwoStrings", kProfile, true, OnePageDocument({ScanImage()}, {Raw(harvel_stream)}),
       invoice + "\n" + company + "\n"},
      {"TabHexLineBreaksOff", kProfile, false, OnePageDocument({}, {Raw(harvel_stream)}),
       invoice + company},
      // No stream structure is looked at: the bytes count anywhere.
      {"TabHexOutsideStreams", kProfile, true, "%comment\r\n\t<41>\r\n\t<42>", "A\nB\n"},
      {"TabHexLineFeedAloneIsNotEnough", kProfile, true, "x\n\t<41>\r\n <42>\r\t<43>", ""},
      {"TabHexEmptyStringStillBreaksTheLine", kProfile, true, "\r\n\t<>\r\n\t<41>", "\nA\n"},
      {"TabHexEmptyStringWithoutLineBreaks", kProfile, false, "\r\n\t<>\r\n\t<41>", "A"},
      {"TabHexCutOffAfterOneDigit", kProfile, true, "\r\n\t<4", "\x04\n", false},
      {"TabHexPatternWithoutBracketAtTheEnd", kProfile, true, "\r\n\t<41>\r\n\t", "A\n", false},
  };
}

std::vector<ProfileCase> DispatchCases() {
  // Text for PROFILE_PLAIN_BT ("A") and for PROFILE_TAB_HEX ("B") in one file.
  const std::string both = "stream\nBT <41> ET\nendstream\r\n\t<42>";
  return {
      {"DispatchZero", 0, true, both, "A"},
      {"DispatchFour", 4, true, both, "B\n"},
      {"DispatchSevenIsPlainBt", 7, true, both, "A"},
      {"DispatchMinusOneIsPlainBt", -1, true, both, "A"},
      {"DispatchEightIsPlainBt", 8, true, both, "A"},
  };
}

std::vector<ProfileCase> AllCases() {
  std::vector<ProfileCase> cases;
  for (auto part : {PlainBtCases(), RksjRawCases(), TabHexCases(), DispatchCases()}) {
    cases.insert(cases.end(), part.begin(), part.end());
  }
  return cases;
}

std::vector<ProfileCase> FillerNeutralCases() {
  std::vector<ProfileCase> cases;
  for (const ProfileCase& row : AllCases()) {
    if (row.filler_neutral) cases.push_back(row);
  }
  return cases;
}

std::string RowName(const testing::TestParamInfo<ProfileCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, UncompressedProfileTest, testing::ValuesIn(AllCases()), RowName);
INSTANTIATE_TEST_SUITE_P(Rows, UncompressedProfileFillerTest, testing::ValuesIn(FillerNeutralCases()),
                         RowName);

TEST(ShiftJisFixtures, InvoiceIsTheExpectedBytes) {
  // The fixtures above are built from Sjis(); this anchors them to the bytes
  // the scanners write.
  EXPECT_EQ(HexDigits(Sjis("請求書")), "90BF8B818F91");
}

}  // namespace
