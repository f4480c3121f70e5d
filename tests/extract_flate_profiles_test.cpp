// The compressed-stream profiles PROFILE_FLATE_TC16 and PROFILE_FLATE_TC:
// every /FlateDecode stream is inflated through zlib, and those whose data
// begin with BT are walked for their hex strings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "extract/byte_source.h"
#include "extract/collecting_sink.h"
#include "extract/extract.h"
#include "extract/profiles.h"
#include "tests/support/extract_run.h"
#include "tests/support/pdf_writer.h"

namespace extract {
// Printed by gtest when a comparison of message lists fails.
void PrintTo(const Message& message, std::ostream* out) {
  *out << "{\"" << message.caption << "\", \"" << message.text << "\"}";
}
bool operator==(const Message& left, const Message& right) {
  return left.caption == right.caption && left.text == right.text;
}
}  // namespace extract

namespace {

using encoding::Sjis;
using extract::Message;
using test_support::Deflate;
using test_support::HexDigits;
using test_support::OnePageDocument;
using test_support::StreamSpec;

constexpr int kTc16 = extract::PROFILE_FLATE_TC16;
constexpr int kTc = extract::PROFILE_FLATE_TC;

StreamSpec Flate(std::string data, std::string keyword_line_end = "\n") {
  StreamSpec stream;
  stream.data = std::move(data);
  stream.filter = test_support::StreamFilter::kFlate;
  stream.keyword_line_end = std::move(keyword_line_end);
  return stream;
}

// A stream whose dictionary names /FlateDecode but whose bytes are given as
// they stand (corrupt or hand-made zlib data).
StreamSpec FlateNamedRaw(std::string bytes) {
  StreamSpec stream;
  stream.dictionary = "/Filter /FlateDecode";
  stream.data = std::move(bytes);
  return stream;
}

// A compressed page image: its data do not begin with BT.
StreamSpec FlateImage() {
  std::string pixels;
  for (int row = 0; row < 200; ++row) pixels += std::string(40, '\xFF') + std::string(row % 7, '\x00');
  StreamSpec image = Flate(pixels);
  image.dictionary = "/Type /XObject /Subtype /Image /Width 320 /Height 200 /BitsPerComponent 1";
  return image;
}

std::string Hex(std::string_view utf8) { return "<" + HexDigits(Sjis(utf8)) + ">"; }

// The Color Stratos series closes each line with "1 16 0Tc": the '1', the
// '6' three bytes on and the "Tc" six bytes on make its line break.
std::string StratosText(std::vector<std::string_view> lines) {
  std::string text = "BT\n/F1 16 Tf\n";
  for (std::string_view line : lines) text += "1 16 0Tc\n" + Hex(line) + "Tj\n";
  return text + "ET\n";
}

// The Paperline series sets a character spacing before each line.
std::string PaperlineText(std::vector<std::string_view> lines) {
  std::string text = "BT\n/F1 12 Tf\n72 760 Td\n";
  for (std::string_view line : lines) text += "0 Tc\n" + Hex(line) + " Tj\n";
  return text + "ET\n";
}

struct FlateCase {
  const char* name;
  int profile;
  std::string document;
  std::string expected_text;
  std::vector<Message> expected_messages = {};
  bool add_newline = true;
  std::uint32_t capacity_bytes = 65536;
  bool filler_neutral = true;  // false where the document is cut off at its end
};

// Rows print as their names in test listings.
void PrintTo(const FlateCase& row, std::ostream* out) { *out << row.name; }

Message ZipError(std::string zlib_text) { return {"Fatal error", "ZIP routine error : " + zlib_text}; }

std::vector<FlateCase> Cases() {
  const std::string invoice = Sjis("請求書");
  const std::string company = Sjis("株式会社");
  const std::string total = Sjis("合計");
  const std::string mixed_triggers = "BT <41> Tj 0 Tc <42> Tj 1 16 0Tc <43> Tj ET";

  // Text long enough to pass through many 1024-byte output windows.
  std::string long_text = "BT\n";
  std::string long_expected;
  for (int line = 0; line < 300; ++line) {
    const std::string word = Sjis(line % 2 ? "請求書" : "株式会社") + std::to_string(line);
    long_text += "0 Tc <" + HexDigits(word) + "> Tj\n";
    long_expected += "\n" + word;
  }
  long_text += "ET\n";

  // The Adler-32 check of the data at the end of the zlib stream, broken.
  std::string bad_check = Deflate("BT <41> Tj ET" + std::string(5000, ' '));
  bad_check.back() ^= 0x55;

  // A zlib stream cut off by the end of the file.
  const std::string whole = Deflate(PaperlineText({"請求書"}) + std::string(3000, '%'), 0);
  const std::string cut_off = "<< /Filter /FlateDecode >>\nstream\n" + whole.substr(0, whole.size() / 2);

  // Hex strings near the end of an area of 1500 bytes (capacity 750): the
  // first 1024 inflated bytes fill the area in one window, the next window
  // only partly fits. The second string is cut at the area's end: its last
  // pair reads "4" and a zero.
  std::string straddling = "BT\n";
  straddling.resize(1400, ' ');
  straddling += "<58595A>";
  straddling.resize(1490, ' ');
  straddling += "<4142434445> Tj ET" + std::string(2000, ' ');

  return {
      {"Tc16Lines", kTc16, OnePageDocument({FlateImage()}, {Flate(StratosText({"請求書", "株式会社"}))}),
       "\n" + invoice + "\n" + company},
      {"TcLines", kTc, OnePageDocument({FlateImage()}, {Flate(PaperlineText({"請求書", "株式会社"}))}),
       "\n" + invoice + "\n" + company},
      // A plain "Tc" is no trigger for the Stratos profile.
      {"Tc16IgnoresPlainTc", kTc16, OnePageDocument({}, {Flate(mixed_triggers)}), "AB\nC"},
      {"TcBreaksAtEveryTc", kTc, OnePageDocument({}, {Flate(mixed_triggers)}), "A\nB\nC"},
      {"TcLineBreaksOff", kTc, OnePageDocument({}, {Flate(mixed_triggers)}), "ABC", {}, false},
      {"Tc16LineBreaksOff", kTc16, OnePageDocument({}, {Flate(mixed_triggers)}), "ABC", {}, false},
      {"TwoStreamsFollowEachOther", kTc,
       OnePageDocument({FlateImage()}, {Flate(PaperlineText({"請求書"})), Flate(PaperlineText({"合計"}))}),
       "\n" + invoice + "\n" + total},
      {"ManyOutputWindows", kTc, OnePageDocument({}, {Flate(long_text)}), long_expected},
      {"StreamNotOpeningWithBtGivesNothing", kTc,
       OnePageDocument({FlateImage()}, {Flate("q 1 0 0 1 0 0 cm\nBT <41> Tj ET Q")}), ""},
      {"UncompressedTextIsNotRead", kTc, "stream\nBT <41> Tj 0 Tc ET\nendstream", ""},
      // In the inflated data a lower-case digit may not start a pair.
      {"LowerCaseFirstDigitEndsString", kTc, OnePageDocument({}, {Flate("BT <4aa4> Tj <a4> Tj ET")}), "J"},
      // After a pass the search goes on from the data start, through the
      // stream just inflated: names hidden behind its zlib data count.
      {"SearchResumesAtTheDataStart", kTc,
       OnePageDocument({}, {FlateNamedRaw(Deflate("BT <41> ET") + "/FlateDecode stream\n" +
                                          Deflate("BT <42> ET"))}),
       "AB"},
      // Only the first 2 x capacity inflated bytes are walked: with capacity 8
      // the walk sees "BT\n<414243444546" and stops at the zeros past it.
      {"AreaHoldsTwiceTheCapacity", kTc, OnePageDocument({}, {Flate("BT\n<414243444546474849> Tj ET")}),
       "ABCDEF", {}, true, 8},
      {"TextHoldsTheCapacity", kTc, OnePageDocument({}, {Flate("BT\n<414243444546474849> Tj ET")}),
       "ABCDEFGHI", {}, true, 64},
      {"AreaEndsInsideTheSecondWindow", kTc, OnePageDocument({}, {Flate(straddling)}),
       std::string("XYZABCD\x04", 8), {}, true, 750},
      {"SameStreamWithRoom", kTc, OnePageDocument({}, {Flate(straddling)}), "XYZABCDE"},
      // A stream far larger than the area is still inflated to its end.
      {"LargeStreamThenText", kTc,
       OnePageDocument({}, {Flate("BT <41> Tj" + std::string(20000, ' ') + "ET"), Flate("BT <42> ET")}),
       "AB", {}, true, 8},
      {"CorruptTailOfLargeStreamIsFound", kTc, OnePageDocument({}, {FlateNamedRaw(bad_check)}), "",
       {ZipError("incorrect data check")}, true, 8},
      {"NoFlateStreamNoMessage", kTc16, OnePageDocument({}, {}), ""},
      // After CR LF the data seem to start with the LF: a header error. The
      // text of the stream before stays.
      {"CrLfAfterKeyword", kTc,
       OnePageDocument({}, {Flate("BT <41> ET"), Flate("BT <42> ET", "\r\n"), Flate("BT <43> ET")}), "A",
       {ZipError("incorrect header check")}},
      {"NotZlibData", kTc16, OnePageDocument({}, {FlateNamedRaw("BT <41> Tj ET")}), "",
       {ZipError("incorrect header check")}},
      // A valid header, then a block of the reserved type 3.
      {"InvalidBlockType", kTc, OnePageDocument({}, {FlateNamedRaw("\x78\x9C\x07\x00")}), "",
       {ZipError("invalid block type")}},
      {"BadCheckSkipsTheStreamText", kTc, OnePageDocument({}, {FlateNamedRaw(bad_check)}), "",
       {ZipError("incorrect data check")}},
      // The input windows stop at the end of the file; zlib, given no more
      // input, reports a buffer error and sets no text of its own.
      {"CutOffStream", kTc, OnePageDocument({}, {Flate("BT <41> ET")}) + cut_off, "A",
       {ZipError("buffer error")}, true, 65536, false},
      {"KeywordAtTheEnd", kTc, "/FlateDecode stream", "", {ZipError("buffer error")}, true, 65536, false},
      {"FilterNameAtTheEnd", kTc, "stream\nxx /FlateDecod", "", {}, true, 65536, false},
  };
}

class FlateProfileTest : public testing::TestWithParam<FlateCase> {};

TEST_P(FlateProfileTest, ExtractsTheTextLayer) {
  const FlateCase& row = GetParam();
  const test_support::ExtractRun run =
      test_support::RunExtract(row.document, row.profile, row.add_newline, row.capacity_bytes);
  EXPECT_EQ(run.text, row.expected_text);
  EXPECT_EQ(run.messages, row.expected_messages);
}

class FlateProfileFillerTest : public testing::TestWithParam<FlateCase> {};

TEST_P(FlateProfileFillerTest, FillerBeforeAndAfterChangesNothing) {
  const FlateCase& row = GetParam();
  const std::string filler = test_support::Filler();
  const test_support::ExtractRun run = test_support::RunExtract(
      filler + row.document + filler, row.profile, row.add_newline, row.capacity_bytes);
  EXPECT_EQ(run.text, row.expected_text);
  EXPECT_EQ(run.messages, row.expected_messages);
}

std::vector<FlateCase> FillerNeutralCases() {
  std::vector<FlateCase> cases;
  for (const FlateCase& row : Cases()) {
    if (row.filler_neutral) cases.push_back(row);
  }
  return cases;
}

std::string RowName(const testing::TestParamInfo<FlateCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, FlateProfileTest, testing::ValuesIn(Cases()), RowName);
INSTANTIATE_TEST_SUITE_P(Rows, FlateProfileFillerTest, testing::ValuesIn(FillerNeutralCases()), RowName);

void* FailingAllocator(std::size_t) { return nullptr; }

TEST(FlateProfile, AreaAllocationFailureEndsWithTheMemoryMessage) {
  // Every pass allocates its area before inflating, so the first pass fails
  // and the text stays empty.
  const std::string document = OnePageDocument({}, {Flate("BT <41> ET")});
  const extract::ByteSource source(
      std::span(reinterpret_cast<const unsigned char*>(document.data()), document.size()));
  char buffer[16 + 1];
  extract::TextOutput text(buffer, 16, true);
  extract::CollectingSink sink;
  extract::ExtractFlate(source, 16, extract::LineBreakTrigger::kTc, text, sink, &FailingAllocator);
  EXPECT_EQ(text.Terminate(), 0u);
  EXPECT_EQ(sink.messages, (std::vector<Message>{{"Error", Sjis("メモリが不足しています。")}}));
}

}  // namespace
