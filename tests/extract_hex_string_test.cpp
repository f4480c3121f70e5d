// The shared hex-string decoder, in its document variant (no digit check,
// bound = document length) and its output-area variant (digit check on).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "extract/hex_string.h"

namespace {

using extract::ByteSource;
using extract::DigitCheck;

// Every pair of bytes against the C library's own strtoul in base 16, the
// conversion that the device software used.
TEST(ConvertHexPair, AgreesWithStrtoulForEveryPair) {
  std::setlocale(LC_ALL, "C");
  int mismatches = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const char pair[3] = {static_cast<char>(first), static_cast<char>(second), '\0'};
      const auto expected = static_cast<unsigned char>(std::strtoul(pair, nullptr, 16) & 0xFF);
      const unsigned char actual = extract::ConvertHexPair(static_cast<unsigned char>(first),
                                                           static_cast<unsigned char>(second));
      if (actual != expected && ++mismatches <= 5) {
        ADD_FAILURE() << "pair " << std::hex << first << " " << second << ": got " << +actual
                      << ", strtoul gives " << +expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

struct DecodeCase {
  const char* name;
  std::string source;
  std::size_t start;
  DigitCheck check;
  std::string expected_text;
  std::size_t expected_position;
  std::size_t bound = static_cast<std::size_t>(-1);  // -1: the source's length
};

// Rows print as their names in test listings.
void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.name; }

class DecodeHexStringTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeHexStringTest, DecodesAndReturnsThePositionOfTheLastPair) {
  const DecodeCase& row = GetParam();
  const ByteSource source(
      std::span(reinterpret_cast<const unsigned char*>(row.source.data()), row.source.size()));
  char buffer[64 + 1];
  extract::TextOutput text(buffer, 64, /*add_newline=*/true);
  const std::size_t bound = row.bound == static_cast<std::size_t>(-1) ? row.source.size() : row.bound;
  const std::size_t position = extract::DecodeHexString(source, row.start, bound, row.check, text);
  EXPECT_EQ(std::string(buffer, text.index()), row.expected_text);
  EXPECT_EQ(position, row.expected_position);
}

const DigitCheck kDocument = DigitCheck::kOff;
const DigitCheck kArea = DigitCheck::kOn;

INSTANTIATE_TEST_SUITE_P(
    Rows, DecodeHexStringTest,
    testing::Values(
        // 請求書 in Shift_JIS; the position is that of the last digit.
        DecodeCase{"ShiftJisText", "<90BF8B818F91>", 0, kDocument, "\x90\xBF\x8B\x81\x8F\x91", 12},
        DecodeCase{"ShiftJisTextInArea", "<90BF8B818F91>", 0, kArea, "\x90\xBF\x8B\x81\x8F\x91", 12},
        DecodeCase{"StartAfterOtherBytes", "xx <4142> Tj", 3, kDocument, "AB", 7},
        DecodeCase{"EmptyStringDecodesNothing", "<>", 0, kDocument, "", 0},
        // Odd digits: "4>" converts as the single digit 4, then the pair "Tj"
        // holds no digit (0), and the pair starting with '>' stops it.
        DecodeCase{"OddDigitsRunOnPastTheBracket", "<414>Tj>", 0, kDocument, std::string("A\x04\x00", 3), 6},
        // The same, with the document ending after Tj: the pair past the end
        // reads as "" (0) while its position is still inside the document.
        DecodeCase{"OddDigitsRunToTheEnd", "<414>Tj", 0, kDocument, std::string("A\x04\x00\x00", 4), 8},
        DecodeCase{"MixedCaseDocument", "<4a4B>", 0, kDocument, "JK", 4},
        DecodeCase{"LowerCaseSecondDigitInArea", "<4a>", 0, kArea, "J", 2},
        DecodeCase{"LowerCaseFirstDigitEndsAreaString", "<a4>", 0, kArea, "", 0},
        DecodeCase{"LowerCaseFirstDigitInDocument", "<a4>", 0, kDocument, "\xA4", 2},
        DecodeCase{"LowerCaseAfterUpperInArea", "<4aa4>", 0, kArea, "J", 2},
        DecodeCase{"ZeroPair", "<00>", 0, kDocument, std::string(1, '\0'), 2},
        // ':' to '@' pass the area's digit check and convert to 0.
        DecodeCase{"PunctuationPassesAreaCheck", "<:;41>", 0, kArea, std::string("\x00" "A", 2), 4},
        // A byte 0x80..0xFF is negative as a signed char.
        DecodeCase{"HighByteEndsAreaString", "<\x90\xBF>", 0, kArea, "", 0},
        DecodeCase{"HighByteInDocument", "<\x90\xBF>", 0, kDocument, std::string(1, '\0'), 2},
        // strtoul skips white space and takes a sign.
        DecodeCase{"SpaceBeforeDigit", "< 5>", 0, kDocument, "\x05", 2},
        DecodeCase{"MinusNegates", "<-1>", 0, kDocument, "\xFF", 2},
        DecodeCase{"PrefixWithoutDigits", "<0x>", 0, kDocument, std::string(1, '\0'), 2},
        // A string cut off by the end: "41", then "" while the position is
        // still below the bound.
        DecodeCase{"CutOffByTheEnd", "<41", 0, kDocument, std::string("A\x00", 2), 4},
        DecodeCase{"CutOffInArea", "<41", 0, kArea, "A", 2},
        DecodeCase{"BoundStopsBeforeTheNextPair", "<4142>", 0, kDocument, "A", 2, 2},
        DecodeCase{"NothingAtTheBound", "<4142>", 0, kDocument, "", 0, 0}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(DecodeHexString, DropsWhatDoesNotFitAndReadsOn) {
  const std::string source = "<414243444546>";
  const ByteSource bytes(std::span(reinterpret_cast<const unsigned char*>(source.data()), source.size()));
  char buffer[3 + 1];
  extract::TextOutput text(buffer, 3, true);
  EXPECT_EQ(extract::DecodeHexString(bytes, 0, source.size(), kDocument, text), 12u);
  EXPECT_EQ(text.Terminate(), 3u);
  EXPECT_EQ(std::string(buffer), "ABC");
}

}  // namespace
