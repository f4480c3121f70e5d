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
#include "extract/collecting_sink.h"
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
  const std::string many_blocks = Deflate(Letters(100000));
  std::string bad_many_blocks_check = many_blocks;
  bad_many_blocks_check.back() ^= 0x55;
  // A byte of the last blocks changed: zlib meets a code it refuses, a
  // distance too far back, or a wrong check value.
  std::string corrupt_many_blocks = many_blocks;
  corrupt_many_blocks[many_blocks.size() * 3 / 4] ^= 0x5A;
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
      // on to the end of the stream; the fast path inflates it whole in a
      // larger room and keeps the same first 2000 bytes.
      {"BiggerThanTheArea", good + kAfterStream, true, false, true, 1000},
      {"FillsTheAreaExactly", Deflate(std::string(2000, 'x')) + kAfterStream, true, true, true, 1000},
      {"OneByteMoreThanTheArea", Deflate(std::string(2001, 'x')) + kAfterStream, true, false, true, 1000},
      {"ManyBlocksFarBiggerThanTheArea", many_blocks + kAfterStream, true, false, true, 1000},
      // Cut or damaged after the first area's worth: the zlib path alone
      // decides, with its message.
      {"CutAfterTheFirstArea", many_blocks.substr(0, many_blocks.size() * 3 / 4), false, false, false, 1000},
      {"CheckValueCutAfterTheFirstArea", many_blocks.substr(0, many_blocks.size() - 1), false, false, false, 1000},
      {"BadCheckValueAfterTheFirstArea", bad_many_blocks_check + kAfterStream, false, false, false, 1000},
      {"CorruptAfterTheFirstArea", corrupt_many_blocks + kAfterStream, false, false, false, 1000},
      // Past the largest room of the fast path (64 MiB): the zlib path's.
      {"PastTheLargestRoom", Deflate(std::string((64u << 20) + 1, '\0')) + kAfterStream, true, false, false},
  };
  // Streams that libdeflate takes and zlib refuses, also where what zlib
  // refuses comes after the first area's worth of output.
  for (const test_support::NamedStream& stream : test_support::StreamsOnlyLibdeflateTakes()) {
    cases.push_back({stream.name, stream.bytes + kAfterStream, false, true, false});
  }
  for (const test_support::NamedStream& stream : test_support::StreamsOnlyLibdeflateTakes(Letters(5000))) {
    cases.push_back({stream.name + "AfterTheFirstArea", stream.bytes + kAfterStream, false, false, false, 1000});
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

  // The walk first, and beside libdeflate on a second thread (streams of
  // more than one block), claim the same streams.
  for (const bool beside : {false, true}) {
    OutputArea area;
    ASSERT_TRUE(area.Allocate(row.capacity_bytes, &std::malloc));
    extract::FastInflater fast;
    fast.WalkBeside(beside);
    extract::ZlibInflater fallback;
    ASSERT_TRUE(fallback.Init());
    const bool claimed = fast.Inflate(source, data_start, area);
    EXPECT_EQ(claimed, row.claimed) << (beside ? "beside" : "first");
    const bool result = claimed || fallback.InflateStream(source, data_start, area);
    EXPECT_EQ(result, zlib_result);
    EXPECT_EQ(fallback.error_text(), zlib_alone.error_text());
    EXPECT_EQ(AreaBytes(area), AreaBytes(zlib_area));
    EXPECT_LE(area.Data().size(), area.data_limit());
  }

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

// Letters(5000) in a fixed-code block, then 'A' in a last block of complete
// codes of its own: the walk accepts it at that block's header, having
// counted 5000 bytes, as few as the streams of the table's last rows give
// before what zlib refuses in them.
std::string AcceptedAtTheLastHeader() {
  test_support::DeflateWriter writer;
  writer.FixedBlock(false);
  const std::string letters = Letters(5000);
  for (char letter : letters) writer.Literal(static_cast<unsigned char>(letter));
  writer.Literal(256);
  std::vector<std::uint8_t> literal_lengths(257, 0);
  literal_lengths['A'] = 1;
  literal_lengths[256] = 1;
  writer.DynamicBlock(true, literal_lengths, {1, 1});
  writer.Literal('A');
  writer.Literal(256);
  return writer.ZlibStream(letters + "A") + kAfterStream;
}

// One inflater, walking stream after stream on threads of their own (the
// last joined after each "document" of them, and not after the second),
// claims each stream of the table as a fresh one does. A stream that the
// walk accepts comes before each row, so that a claim made from the walk of
// the stream before, not of its own, shows.
TEST(FastInflateTest, OneInflaterWalksStreamAfterStreamBeside) {
  const StreamCase accepted{"AcceptedAtTheLastHeader", AcceptedAtTheLastHeader(), true, true, true, 1000};
  extract::FastInflater fast;
  fast.WalkBeside(true);
  const auto claims = [&fast](const StreamCase& row) {
    const std::string bytes = "<< /Filter /FlateDecode >>\nstream\n" + row.stream;
    const ByteSource source(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    OutputArea area;
    EXPECT_TRUE(area.Allocate(row.capacity_bytes, &std::malloc));
    return fast.Inflate(source, bytes.size() - row.stream.size(), area);
  };
  for (int document = 0; document < 3; ++document) {
    for (const StreamCase& row : Cases()) {
      if (row.name == "PastTheLargestRoom") continue;  // 64 MiB inflated three times more: the table has it
      EXPECT_TRUE(claims(accepted)) << "before " << row.name << " in document " << document;
      EXPECT_EQ(claims(row), row.claimed) << row.name << " in document " << document;
    }
    if (document != 1) fast.EndOfDocument();
  }
}

std::string RowName(const testing::TestParamInfo<StreamCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Streams, FastInflateTest, testing::ValuesIn(Cases()), RowName);

// Whole documents whose streams are larger than the area: the text kept and
// the messages are the zlib path's, through a fresh area, and through the
// area and room that a thread keeps from one document to the next (each
// document read twice, so that the second reading finds the room grown).
struct DocumentCase {
  std::string name;
  std::vector<test_support::PdfStream> streams;
};

void PrintTo(const DocumentCase& row, std::ostream* out) { *out << row.name; }

test_support::PdfStream FlateStream(std::string data) {
  test_support::PdfStream stream;
  stream.data = std::move(data);
  stream.filter = test_support::StreamFilter::kFlate;
  return stream;
}

// A text layer of `lines` hex strings with a Tc after each.
std::string TextLayer(int lines, const std::string& word) {
  std::string text = "BT\n";
  for (int line = 0; line < lines; ++line) text += "<" + test_support::HexDigits(word + std::to_string(line)) + "> Tj\n0 Tc\n";
  return text + "ET\n";
}

std::vector<DocumentCase> DocumentCases() {
  return {
      {"TextLayerPastTheArea", {FlateStream(TextLayer(400, "Invoice ")), FlateStream(TextLayer(3, "Total "))}},
      {"PageImageThenText", {FlateStream(Letters(100000)), FlateStream(TextLayer(3, "Total "))}},
      {"TwoPageImagesThenText",
       {FlateStream(Letters(100000)), FlateStream(Letters(80000)), FlateStream(TextLayer(3, "Total "))}},
  };
}

struct Extracted {
  std::string text;
  std::vector<std::string> messages;
};

constexpr std::uint32_t kSmallCapacity = 1000;

Extracted ExtractWith(const std::string& document, extract::InflatePath path, bool kept, bool second_thread = false) {
  const ByteSource source(std::span(reinterpret_cast<const unsigned char*>(document.data()), document.size()));
  std::vector<char> buffer(kSmallCapacity + 1);
  extract::TextOutput text(buffer.data(), kSmallCapacity, true);
  extract::CollectingSink sink;
  if (kept) {
    extract::ExtractFlate(source, kSmallCapacity, extract::LineBreakTrigger::kTc, text, sink, &std::malloc,
                          second_thread);
  } else {
    extract::ExtractFlate(source, kSmallCapacity, extract::LineBreakTrigger::kTc, text, sink, &std::malloc, path);
  }
  Extracted result{std::string(buffer.data(), text.Terminate()), {}};
  for (const extract::Message& message : sink.messages) result.messages.push_back(message.caption + ": " + message.text);
  return result;
}

// The document, and the same with its bytes cut or changed three quarters
// into its first stream, past the first area's worth of its output.
std::vector<std::pair<std::string, std::string>> Variants(const std::string& document) {
  const std::size_t first_data = document.find("stream\n") + 7;
  const std::size_t at = first_data + (document.find("endstream", first_data) - first_data) * 3 / 4;
  std::string corrupt = document;
  corrupt[at] ^= 0x5A;
  return {{"whole", document}, {"cut", document.substr(0, at)}, {"corrupt", corrupt}};
}

class FastInflateDocumentTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(FastInflateDocumentTest, SameTextAndMessagesAsTheZlibPath) {
  const std::string document = test_support::OnePageDocument({}, GetParam().streams);
  for (const auto& [variant, bytes] : Variants(document)) {
    SCOPED_TRACE(variant);
    const Extracted zlib = ExtractWith(bytes, extract::InflatePath::kZlibOnly, false);
    const Extracted fresh = ExtractWith(bytes, extract::InflatePath::kFastThenZlib, false);
    EXPECT_EQ(fresh.text, zlib.text);
    EXPECT_EQ(fresh.messages, zlib.messages);
    // With the walk first, and beside libdeflate in the largest room.
    for (int reading = 0; reading < 4; ++reading) {
      const Extracted kept = ExtractWith(bytes, extract::InflatePath::kFastThenZlib, true, reading >= 2);
      EXPECT_EQ(kept.text, zlib.text) << reading;
      EXPECT_EQ(kept.messages, zlib.messages) << reading;
    }
    // The whole document reads without a message; the cut or changed one
    // ends with zlib's.
    EXPECT_EQ(zlib.messages.empty(), variant == "whole");
  }
}

std::string DocumentRowName(const testing::TestParamInfo<DocumentCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Documents, FastInflateDocumentTest, testing::ValuesIn(DocumentCases()), DocumentRowName);

}  // namespace
