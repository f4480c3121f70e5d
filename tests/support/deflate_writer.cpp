#include "tests/support/deflate_writer.h"

#include <zlib.h>

#include <array>
#include <stdexcept>
#include <tuple>

namespace test_support {
namespace {

// The canonical codewords of code lengths, most significant bit first.
std::vector<std::uint32_t> Codewords(const std::vector<std::uint8_t>& lengths) {
  std::array<std::uint32_t, 16> counts{};
  for (std::uint8_t length : lengths) ++counts[length];
  counts[0] = 0;
  std::array<std::uint32_t, 16> next{};
  std::uint32_t code = 0;
  for (unsigned length = 1; length < 16; ++length) {
    code = (code + counts[length - 1]) << 1;
    next[length] = code;
  }
  std::vector<std::uint32_t> codewords(lengths.size(), 0);
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0) codewords[symbol] = next[lengths[symbol]]++;
  }
  return codewords;
}

}  // namespace

void DeflateWriter::Bits(std::uint32_t value, unsigned count) {
  for (unsigned bit = 0; bit < count; ++bit) {
    if (bit_count_ == 0) bytes_ += '\0';
    if ((value >> bit) & 1) bytes_.back() = static_cast<char>(bytes_.back() | (1 << bit_count_));
    bit_count_ = (bit_count_ + 1) & 7;
  }
}

void DeflateWriter::Codeword(std::uint32_t codeword, unsigned length) {
  for (unsigned bit = length; bit-- > 0;) Bits((codeword >> bit) & 1, 1);
}

void DeflateWriter::FixedBlock(bool final) {
  Bits(final ? 1 : 0, 1);
  Bits(1, 2);
  literal_lengths_.assign(288, 8);
  for (int symbol = 144; symbol < 256; ++symbol) literal_lengths_[symbol] = 9;
  for (int symbol = 256; symbol < 280; ++symbol) literal_lengths_[symbol] = 7;
  distance_lengths_.assign(32, 5);
  literal_codes_ = Codewords(literal_lengths_);
  distance_codes_ = Codewords(distance_lengths_);
}

void DeflateWriter::DynamicBlock(bool final, const std::vector<std::uint8_t>& literal_lengths,
                                 const std::vector<std::uint8_t>& distance_lengths) {
  if (literal_lengths.size() < 257 || literal_lengths.size() > 288 || distance_lengths.empty() ||
      distance_lengths.size() > 32) {
    throw std::invalid_argument("code length counts out of range");
  }
  Bits(final ? 1 : 0, 1);
  Bits(2, 2);
  Bits(static_cast<std::uint32_t>(literal_lengths.size() - 257), 5);
  Bits(static_cast<std::uint32_t>(distance_lengths.size() - 1), 5);
  Bits(19 - 4, 4);
  // Lengths 0..15 four bits each, so that length L has the codeword L; the
  // repeat symbols 16, 17 and 18 have none.
  static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  for (int symbol : kOrder) Bits(symbol < 16 ? 4 : 0, 3);
  for (const auto* lengths : {&literal_lengths, &distance_lengths}) {
    for (std::uint8_t length : *lengths) Codeword(length, 4);
  }
  literal_lengths_ = literal_lengths;
  distance_lengths_ = distance_lengths;
  literal_codes_ = Codewords(literal_lengths_);
  distance_codes_ = Codewords(distance_lengths_);
}

void DeflateWriter::Literal(int symbol, unsigned extra_bits, std::uint32_t extra) {
  Codeword(literal_codes_.at(symbol), literal_lengths_.at(symbol));
  Bits(extra, extra_bits);
}

void DeflateWriter::Distance(int symbol, unsigned extra_bits, std::uint32_t extra) {
  Codeword(distance_codes_.at(symbol), distance_lengths_.at(symbol));
  Bits(extra, extra_bits);
}

std::string DeflateWriter::ZlibStream(std::string_view inflated) const {
  const uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(inflated.data()),
                              static_cast<uInt>(inflated.size()));
  std::string stream = "\x78\x9C" + bytes_;
  for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((check >> shift) & 0xFF);
  return stream;
}

namespace {

// A writer that has written `before` as literals of a fixed-code block that
// is not the last; nothing when `before` is empty.
DeflateWriter Begin(const std::string& before) {
  DeflateWriter writer;
  if (before.empty()) return writer;
  writer.FixedBlock(false);
  for (char byte : before) writer.Literal(static_cast<unsigned char>(byte));
  writer.Literal(256);
  return writer;
}

}  // namespace

std::vector<NamedStream> StreamsOnlyLibdeflateTakes(const std::string& before) {
  std::vector<NamedStream> streams;

  // A fixed-code block: 'A', then length symbol 286, which libdeflate reads
  // as a length of 258, at distance 1.
  {
    DeflateWriter writer = Begin(before);
    writer.FixedBlock(true);
    writer.Literal('A');
    writer.Literal(286);
    writer.Distance(0);
    writer.Literal(256);
    streams.push_back({"LengthSymbol286", writer.ZlibStream(before + std::string(259, 'A'))});
  }
  // A fixed-code block of 25801 'A's, then a match of 3 at distance symbol
  // 30, which libdeflate reads as distance 24577 and up.
  {
    DeflateWriter writer = Begin(before);
    writer.FixedBlock(true);
    writer.Literal('A');
    for (int match = 0; match < 100; ++match) {
      writer.Literal(285);
      writer.Distance(0);
    }
    writer.Literal(257);
    writer.Distance(30, 13, 0);
    writer.Literal(256);
    streams.push_back({"DistanceSymbol30", writer.ZlibStream(before + std::string(1 + 100 * 258 + 3, 'A'))});
  }
  // Blocks with 287 literal/length and 31 distance code lengths.
  for (const auto& [name, literal_count, distance_count] :
       {std::tuple{"TooManyLengthCodes", 287, 1}, std::tuple{"TooManyDistanceCodes", 257, 31}}) {
    std::vector<std::uint8_t> literals(literal_count, 0);
    literals['A'] = 1;
    literals[256] = 1;
    DeflateWriter writer = Begin(before);
    writer.DynamicBlock(true, literals, std::vector<std::uint8_t>(distance_count, 0));
    writer.Literal('A');
    writer.Literal(256);
    streams.push_back({name, writer.ZlibStream(before + "A")});
  }
  // A block without distance codes that has a match all the same.
  {
    std::vector<std::uint8_t> literals(257, 0);
    literals['A'] = 1;
    literals[256] = 2;
    literals.push_back(2);  // 257: a length of 3
    DeflateWriter writer = Begin(before);
    writer.DynamicBlock(true, literals, {0});
    writer.Literal('A');
    writer.Literal(257);
    writer.Bits(0, 1);  // libdeflate reads any bit as distance symbol 0
    writer.Literal(256);
    streams.push_back({"EmptyDistanceCodeUsed", writer.ZlibStream(before + "AAAA")});
  }
  // A block whose only code is the end of block, one bit long, written with
  // the bit that the code leaves unused.
  {
    std::vector<std::uint8_t> literals(257, 0);
    literals[256] = 1;
    DeflateWriter writer = Begin(before);
    writer.DynamicBlock(true, literals, {0});
    writer.Bits(1, 1);
    streams.push_back({"UnusedHalfOfOneBitCode", writer.ZlibStream(before)});
  }
  return streams;
}

}  // namespace test_support
