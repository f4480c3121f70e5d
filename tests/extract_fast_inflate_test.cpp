// The fast inflater of the compressed-stream profiles beside the zlib path:
// on every stream of the table, a pass that tries the fast inflater first and
// falls back to zlib leaves the same output area, the same result and the
// same zlib text as the zlib path alone. The table also says which streams
// the fast inflater claims, and which libdeflate alone would inflate, so that
// the rows of streams that zlib refuses and libdeflate takes show the walk at
// work.
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "extract/byte_source.h"
#include "extract/fast_inflater.h"
#include "extract/output_area.h"
#include "extract/zlib_inflater.h"
#include "tests/support/deflate_writer.h"
#include "tests/support/pdf_writer.h"

namespace {

using extract::ByteSource;
using extract::OutputArea;
using test_support::Deflate;
using test_support::DeflateWriter;

struct StreamCase {
  const char* name;
  std::string stream;     // the bytes from the data start to the end of the document
  bool zlib_inflates;     // the zlib path's result
  bool libdeflate_takes;  // libdeflate alone, into the area, reports success
  bool claimed;           // the fast inflater claims the stream
  std::uint32_t capacity_bytes = 65536;
};

void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }

const std::string kAfterStream = "\nendstream\nendobj\n";

// A fixed-code block: 'A', then length symbol 286, which libdeflate reads as
// a length of 258, at distance 1.
std::string LengthSymbol286() {
  DeflateWriter writer;
  writer.FixedBlock(true);
  writer.Literal('A');
  writer.Literal(286);
  writer.Distance(0);
  writer.Literal(256);
  return writer.ZlibStream(std::string(259, 'A'));
}

// A fixed-code block of 25801 'A's, then a match of 3 at distance symbol 30,
// which libdeflate reads as distance 24577 and up.
std::string DistanceSymbol30() {
  DeflateWriter writer;
  writer.FixedBlock(true);
  writer.Literal('A');
  for (int match = 0; match < 100; ++match) {
    writer.Literal(285);
    writer.Distance(0);
  }
  writer.Literal(257);
  writer.Distance(30, 13, 0);
  writer.Literal(256);
  return writer.ZlibStream(std::string(1 + 100 * 258 + 3, 'A'));
}

// A block with 287 literal/length code lengths (zlib takes at most 286).
std::string TooManyLengthCodes() {
  std::vector<std::uint8_t> literals(287, 0);
  literals['A'] = 1;
  literals[256] = 1;
  DeflateWriter writer;
  writer.DynamicBlock(true, literals, {0});
  writer.Literal('A');
  writer.Literal(256);
  return writer.ZlibStream("A");
}

// A block without distance codes that has a match all the same.
std::string EmptyDistanceCodeUsed() {
  std::vector<std::uint8_t> literals(257, 0);
  literals['A'] = 1;
  literals[256] = 2;
  literals.push_back(2);  // 257: a length of 3
  DeflateWriter writer;
  writer.DynamicBlock(true, literals, {0});
  writer.Literal('A');
  writer.Literal(257);
  writer.Bits(0, 1);  // libdeflate reads any bit as distance symbol 0
  writer.Literal(256);
  return writer.ZlibStream("AAAA");
}

// A block whose only code is the end of block, one bit long, written with
// the bit that the code leaves unused.
std::string UnusedHalfOfOneBitCode() {
  std::vector<std::uint8_t> literals(257, 0);
  literals[256] = 1;
  DeflateWriter writer;
  writer.DynamicBlock(true, literals, {0});
  writer.Bits(1, 1);
  return writer.ZlibStream("");
}

std::vector<StreamCase> Cases() {
  const std::string text = "BT\n/F1 12 Tf\n0 Tc <90BF8B818F91> Tj\nET\n" + std::string(3000, '%');
  const std::string good = Deflate(text);
  std::string bad_check = good;
  bad_check.back() ^= 0x55;
  return {
      {"GoodStream", good + kAfterStream, true, true, true},
      {"GoodStreamEndsTheFile", good, true, true, true},
      {"StoredBlocks", Deflate(text, 0) + kAfterStream, true, true, true},
      {"FixedCodes", Deflate("BT <41> Tj ET") + kAfterStream, true, true, true},
      {"EmptyStream", Deflate("") + kAfterStream, true, true, true},
      {"StreamCutShort", good.substr(0, good.size() / 2), false, false, false},
      {"CheckValueCutShort", good.substr(0, good.size() - 2), false, false, false},
      {"BadCheckValue", bad_check + kAfterStream, false, false, false},
      {"NoBytesAfterTheKeyword", "", false, false, false},
      // The zlib path drops what passes the area's 2 x 1000 bytes and goes
      // on to the end of the stream.
      {"BiggerThanTheArea", good + kAfterStream, true, false, false, 1000},
      {"FillsTheAreaExactly", Deflate(std::string(2000, 'x')) + kAfterStream, true, true, true, 1000},
      // Streams that libdeflate takes and zlib refuses.
      {"LengthSymbol286", LengthSymbol286() + kAfterStream, false, true, false},
      {"DistanceSymbol30", DistanceSymbol30() + kAfterStream, false, true, false},
      {"TooManyLengthCodes", TooManyLengthCodes() + kAfterStream, false, true, false},
      {"EmptyDistanceCodeUsed", EmptyDistanceCodeUsed() + kAfterStream, false, true, false},
      {"UnusedHalfOfOneBitCode", UnusedHalfOfOneBitCode() + kAfterStream, false, true, false},
  };
}

std::string AreaBytes(const OutputArea& area) {
  return std::string(reinterpret_cast<const char*>(area.Data().data()), area.Data().size());
}

class FastInflateTest : public testing::TestWithParam<StreamCase> {};

TEST_P(FastInflateTest, SameAreaAndResultAsTheZlibPath) {
  const StreamCase& row = GetParam();
  const std::string prefix = "<< /Filter /FlateDecode >>\nstream\n";
  const std::string document = prefix + row.stream;
  const ByteSource source(std::span(reinterpret_cast<const unsigned char*>(document.data()), document.size()));
  const std::size_t data_start = prefix.size();

  OutputArea zlib_area;
  ASSERT_TRUE(zlib_area.Allocate(row.capacity_bytes, &std::malloc));
  extract::ZlibInflater zlib_alone;
  ASSERT_TRUE(zlib_alone.Init());
  const bool zlib_result = zlib_alone.InflateStream(source, data_start, zlib_area);
  EXPECT_EQ(zlib_result, row.zlib_inflates);

  OutputArea area;
  ASSERT_TRUE(area.Allocate(row.capacity_bytes, &std::malloc));
  extract::FastInflater fast;
  extract::ZlibInflater fallback;
  ASSERT_TRUE(fallback.Init());
  const bool claimed = fast.Inflate(source, data_start, area);
  EXPECT_EQ(claimed, row.claimed);
  const bool result = claimed || fallback.InflateStream(source, data_start, area);
  EXPECT_EQ(result, zlib_result);
  EXPECT_EQ(fallback.error_text(), zlib_alone.error_text());
  EXPECT_EQ(AreaBytes(area), AreaBytes(zlib_area));

  // libdeflate on its own, on the same bytes and the same room.
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  ASSERT_NE(decompressor, nullptr);
  std::vector<unsigned char> room(zlib_area.data_limit());
  std::size_t in_bytes = 0;
  std::size_t out_bytes = 0;
  const libdeflate_result alone = libdeflate_zlib_decompress_ex(
      decompressor, document.data() + data_start, document.size() - data_start, room.data(), room.size(),
      &in_bytes, &out_bytes);
  libdeflate_free_decompressor(decompressor);
  EXPECT_EQ(alone == LIBDEFLATE_SUCCESS, row.libdeflate_takes);
}

std::string RowName(const testing::TestParamInfo<StreamCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Streams, FastInflateTest, testing::ValuesIn(Cases()), RowName);

}  // namespace
