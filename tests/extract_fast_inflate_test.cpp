// The fast inflater of the compressed-stream profiles beside the zlib path:
// on every stream of the table, a pass that tries the fast inflater first and
// falls back to zlib leaves the same output area, the same result and the
// same zlib text as the zlib path alone. The table also says which streams
// the fast inflater claims and which libdeflate alone inflates: the last rows,
// streams that zlib refuses and libdeflate takes, show the walk at work.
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

struct StreamCase {
  std::string name;
  std::string stream;     // the bytes from the data start to the end of the document
  bool zlib_inflates;     // the zlib path's result
  bool libdeflate_takes;  // libdeflate alone, into the area, reports success
  bool claimed;           // the fast inflater claims the stream
  std::uint32_t capacity_bytes = 65536;
};

void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }

const std::string kAfterStream = "\nendstream\nendobj\n";

// Letters that compress to many symbols: zlib writes them in several blocks.
std::string Letters(std::size_t count) {
  std::string letters(count, 'a');
  std::uint32_t state = 1;
  for (char& letter : letters) {
    state = state * 1664525u + 1013904223u;
    letter = static_cast<char>('a' + (state >> 24) % 26);
  }
  return letters;
}

std::vector<StreamCase> Cases() {
  const std::string text = "BT\n/F1 12 Tf\n0 Tc <90BF8B818F91> Tj\nET\n" + std::string(3000, '%');
  const std::string good = Deflate(text);
  std::string bad_check = good;
  bad_check.back() ^= 0x55;
  std::vector<StreamCase> cases = {
      {"GoodStream", good + kAfterStream, true, true, true},
      {"GoodStreamEndsTheFile", good, true, true, true},
      {"StoredBlocks", Deflate(text, 0) + kAfterStream, true, true, true},
      {"FixedCodes", Deflate("BT <41> Tj ET") + kAfterStream, true, true, true},
      {"ManyBlocks", Deflate(Letters(100000)) + kAfterStream, true, true, true},
      {"EmptyStream", Deflate("") + kAfterStream, true, true, true},
      {"StreamCutShort", good.substr(0, good.size() / 2), false, false, false},
      {"CheckValueCutShort", good.substr(0, good.size() - 2), false, false, false},
      {"BadCheckValue", bad_check + kAfterStream, false, false, false},
      {"NoBytesAfterTheKeyword", "", false, false, false},
      // The zlib path drops what passes the area's 2 x 1000 bytes and goes
      // on to the end of the stream.
      {"BiggerThanTheArea", good + kAfterStream, true, false, false, 1000},
      {"FillsTheAreaExactly", Deflate(std::string(2000, 'x')) + kAfterStream, true, true, true, 1000},
  };
  // Streams that libdeflate takes and zlib refuses.
  for (const test_support::NamedStream& stream : test_support::StreamsOnlyLibdeflateTakes()) {
    cases.push_back({stream.name, stream.bytes + kAfterStream, false, true, false});
  }
  return cases;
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
