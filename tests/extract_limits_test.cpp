// The limits every profile shares: an empty document, the text capacity (a
// full text drops what no longer fits and the scan goes on) and the largest
// capacity, whose output area is 8 GiB.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "extract/collecting_sink.h"
#include "extract/extract.h"
#include "tests/support/extract_run.h"
#include "tests/support/pdf_writer.h"

namespace {

using encoding::Sjis;
using test_support::HexDigits;
using test_support::RunExtract;
using test_support::PdfStream;

const std::vector<int> kEveryProfile = {0, 1, 2, 3, 4, 7, -1};

// One document that carries text for every profile: a raw TX stream, a
// stream after "/90ms-RKSJ-V", CR LF TAB hex lines and a compressed stream.
std::string DocumentForEveryProfile() {
  const std::string hex = "<" + HexDigits(Sjis("請求書御中")) + ">";
  PdfStream raw;
  raw.data = "BT\n" + hex + " Tj 0 Tc\r\n\t" + hex + " Tj\nET";
  PdfStream flate;
  flate.data = "BT 0 Tc " + hex + " Tj 1 16 0Tc " + hex + " Tj ET";
  flate.filter = test_support::StreamFilter::kFlate;
  return test_support::OnePageDocument({}, {raw, flate}, "/90ms-RKSJ-V");
}

TEST(ExtractLimits, EmptyDocumentGivesEmptyTextInEveryProfile) {
  for (int profile : kEveryProfile) {
    const test_support::ExtractRun run = RunExtract("", profile);
    EXPECT_EQ(run.text, "") << "profile " << profile;
    EXPECT_TRUE(run.messages.empty()) << "profile " << profile;
  }
}

TEST(ExtractLimits, EveryProfileFindsTextInTheSharedDocument) {
  // Guards the capacity test below against passing on empty texts.
  for (int profile : kEveryProfile) {
    EXPECT_GE(RunExtract(DocumentForEveryProfile(), profile).text.size(), 10u) << "profile " << profile;
  }
}

TEST(ExtractLimits, FullTextKeepsItsFirstBytes) {
  // With the text dropping what no longer fits, a smaller capacity gives a
  // prefix of the full text. Profiles 2 and 3 also walk only 2 x capacity
  // inflated bytes, so they are held to a prefix only from the capacity on
  // where the area covers their stream.
  const std::string document = DocumentForEveryProfile();
  for (int profile : kEveryProfile) {
    const std::string full = RunExtract(document, profile).text;
    for (std::uint32_t capacity : {0u, 1u, 3u, 7u, 64u}) {
      if ((profile == 2 || profile == 3) && capacity < 64) continue;
      const test_support::ExtractRun run = RunExtract(document, profile, true, capacity);
      EXPECT_EQ(run.text, full.substr(0, capacity)) << "profile " << profile << ", capacity " << capacity;
      EXPECT_TRUE(run.messages.empty());
    }
  }
}

TEST(ExtractLimits, CapacityZeroGivesEmptyTextInEveryProfile) {
  for (int profile : kEveryProfile) {
    const test_support::ExtractRun run = RunExtract(DocumentForEveryProfile(), profile, true, 0);
    EXPECT_EQ(run.text, "") << "profile " << profile;
    EXPECT_TRUE(run.messages.empty()) << "profile " << profile;
  }
}

// A text buffer shorter than capacity + 1 bytes keeps the text's first bytes
// that fit with the terminator, and nothing is written past it; an empty one
// is left alone.
TEST(ExtractLimits, AShortTextBufferKeepsWhatFitsAndNothingPastIt) {
  const std::string document = DocumentForEveryProfile();
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(document.data()), document.size());
  for (int profile : kEveryProfile) {
    const std::string full = RunExtract(document, profile).text;
    extract::ExtractOptions options;
    options.profile = profile;
    std::vector<char> buffer(16, '#');
    extract::CollectingSink sink;
    const std::size_t length = extract::ExtractText(bytes, options, std::span(buffer).first(8), sink);
    EXPECT_EQ(length, 7u) << "profile " << profile;
    EXPECT_EQ(std::string(buffer.data(), length), full.substr(0, 7)) << "profile " << profile;
    EXPECT_EQ(buffer[7], '\0') << "profile " << profile;
    EXPECT_EQ(std::string(buffer.begin() + 8, buffer.end()), std::string(8, '#')) << "profile " << profile;
    EXPECT_EQ(extract::ExtractText(bytes, options, std::span(buffer).first(0), sink), 0u);
  }
}

TEST(ExtractLimits, CapacityZeroStillReportsACorruptStream) {
  // The compressed streams are inflated whatever the capacity.
  const std::string document = "<< /Filter /FlateDecode >>\nstream\nnot zlib\nendstream";
  const test_support::ExtractRun run = RunExtract(document, extract::PROFILE_FLATE_TC, true, 0);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "ZIP routine error : incorrect header check");
}

TEST(ExtractLimits, LargestCapacityExtractsOrReportsMemory) {
  // 2 x 4294967295 + 1 bytes of output area: where the system grants it
  // (untouched pages cost nothing) the text comes out whole; where it does
  // not, the memory message ends the extraction with an empty text.
  const std::string document = DocumentForEveryProfile();
  const std::string expected = RunExtract(document, extract::PROFILE_FLATE_TC).text;
  const test_support::ExtractRun run =
      RunExtract(document, extract::PROFILE_FLATE_TC, true, 4294967295u);
  if (run.messages.empty()) {
    EXPECT_EQ(run.text, expected);
  } else {
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].caption, "Error");
    EXPECT_EQ(run.messages[0].text, Sjis("メモリが不足しています。"));
    EXPECT_EQ(run.text, "");
  }
  // The profiles that take no area are not concerned by its size.
  EXPECT_EQ(RunExtract(document, extract::PROFILE_TAB_HEX, true, 4294967295u).text,
            RunExtract(document, extract::PROFILE_TAB_HEX).text);
}

}  // namespace
