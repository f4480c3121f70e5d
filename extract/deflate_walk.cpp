#include "extract/deflate_walk.h"

#include <array>
#include <bit>
#include <cstring>

namespace extract {
namespace {

constexpr unsigned kMaxCodeBits = 15;
// Codewords up to this length are found with one table look-up; longer ones
// (and unused ones) are decoded bit by bit.
constexpr unsigned kTableBits = 10;

// The base value and the number of extra bits of length symbols 257..285 and
// of distance symbols 0..29.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                                       15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order of the code lengths of the code-length code in a block header.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr int kUnusedCodeword = -1;
constexpr int kOutOfBits = -2;

// The bits of the stream, least significant first, as DEFLATE packs them.
class BitReader {
 public:
  explicit BitReader(std::span<const unsigned char> bytes)
      : start_(bytes.data()), next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  // Fills the buffer to at least 56 bits while bytes are left.
  void Refill() {
    if constexpr (std::endian::native == std::endian::little) {
      if (end_ - next_ >= 8) {
        std::uint64_t word;
        std::memcpy(&word, next_, sizeof word);
        buffer_ |= word << count_;
        next_ += (63 - count_) >> 3;
        count_ |= 56;
        return;
      }
    }
    while (count_ <= 56 && next_ != end_) {
      buffer_ |= std::uint64_t{*next_++} << count_;
      count_ += 8;
    }
  }

  // True when `bits` bits are at hand (at most 56).
  bool Ensure(unsigned bits) {
    if (count_ < bits) Refill();
    return count_ >= bits;
  }
  unsigned available() const { return count_; }
  std::uint32_t Peek(unsigned bits) const {
    return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << bits) - 1));
  }
  void Drop(unsigned bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }
  // Ensure, then take `bits` bits; false when the stream ends first.
  bool Take(unsigned bits, std::uint32_t& value) {
    if (!Ensure(bits)) return false;
    value = Peek(bits);
    Drop(bits);
    return true;
  }

  // Drops the rest of the current byte and hands the bytes still buffered
  // back: afterwards the reader stands at a byte boundary with nothing
  // buffered, and position() is that boundary.
  void AlignToByte() {
    Drop(count_ & 7);
    next_ -= count_ >> 3;
    buffer_ = 0;
    count_ = 0;
  }
  // At a byte boundary (after AlignToByte): the bytes from there on.
  std::size_t position() const { return static_cast<std::size_t>(next_ - start_); }
  std::size_t bytes_left() const { return static_cast<std::size_t>(end_ - next_); }
  const unsigned char* at() const { return next_; }
  void Skip(std::size_t bytes) { next_ += bytes; }

 private:
  const unsigned char* start_;
  const unsigned char* next_;
  const unsigned char* end_;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;  // valid bits in buffer_
};

// How zlib takes a code that does not fill its code space.
enum class Incomplete {
  kRefused,                // the code-length code
  kOneBitCode,             // literal/length codes: a single code of one bit
  kOneBitCodeOrEmpty,      // distance codes: that, or no code at all
};

// A canonical Huffman code from its code lengths.
class Code {
 public:
  // False when zlib refuses the lengths.
  bool Build(std::span<const std::uint8_t> lengths, Incomplete incomplete) {
    counts_.fill(0);
    for (std::uint8_t length : lengths) ++counts_[length];
    counts_[0] = 0;
    int left = 1;
    unsigned longest = 0;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
      left <<= 1;
      left -= counts_[length];
      if (left < 0) return false;  // over-subscribed
      if (counts_[length] != 0) longest = length;
    }
    if (left > 0) {
      const bool empty = longest == 0;
      const bool one_bit_code = longest == 1 && counts_[1] == 1;
      switch (incomplete) {
        case Incomplete::kRefused:
          return false;
        case Incomplete::kOneBitCode:
          if (!one_bit_code) return false;
          break;
        case Incomplete::kOneBitCodeOrEmpty:
          if (!one_bit_code && !empty) return false;
          break;
      }
    }

    // Symbols in canonical order, for the bit-by-bit decoding.
    std::array<std::uint16_t, kMaxCodeBits + 2> offsets{};
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
      offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + counts_[length]);
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] != 0) symbols_[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }

    // The table: for every kTableBits-bit pattern whose first bits are a
    // codeword of at most kTableBits bits, that codeword's length and symbol.
    table_.fill(0);
    std::array<std::uint32_t, kMaxCodeBits + 1> next_code{};
    std::uint32_t code = 0;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
      code = (code + counts_[length - 1]) << 1;
      next_code[length] = code;
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      const unsigned length = lengths[symbol];
      if (length == 0) continue;
      const std::uint32_t codeword = next_code[length]++;
      if (length > kTableBits) continue;
      // The codeword's bits come first-bit-first from the stream.
      std::uint32_t reversed = 0;
      for (unsigned bit = 0; bit < length; ++bit) reversed |= ((codeword >> bit) & 1) << (length - 1 - bit);
      const auto entry = static_cast<std::uint16_t>((length << 9) | symbol);
      for (std::uint32_t index = reversed; index < table_.size(); index += 1u << length) table_[index] = entry;
    }
    return true;
  }

  // The next symbol; kUnusedCodeword or kOutOfBits otherwise.
  int Decode(BitReader& reader) const {
    reader.Ensure(kMaxCodeBits);
    const std::uint16_t entry = table_[reader.Peek(kTableBits)];
    if (entry != 0) {
      const unsigned length = entry >> 9;
      if (length > reader.available()) return kOutOfBits;
      reader.Drop(length);
      return entry & 0x1FF;
    }
    // A longer codeword, or one that the code leaves unused.
    int code = 0;
    int first = 0;
    int index = 0;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
      if (length > reader.available()) return kOutOfBits;
      code |= static_cast<int>((reader.Peek(length) >> (length - 1)) & 1);
      const int count = counts_[length];
      if (code - first < count) {
        reader.Drop(length);
        return symbols_[static_cast<std::size_t>(index + code - first)];
      }
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return kUnusedCodeword;
  }

 private:
  std::array<std::uint16_t, kMaxCodeBits + 1> counts_{};
  std::array<std::uint16_t, 320> symbols_{};
  std::array<std::uint16_t, 1u << kTableBits> table_{};
};

class Walker {
 public:
  // `bytes` starts with a header that HeaderAccepted took.
  explicit Walker(std::span<const unsigned char> bytes) : reader_(bytes.subspan(2)) {}

  DeflateWalk Walk() {
    DeflateWalk walk;
    for (;;) {
      std::uint32_t header = 0;
      if (!reader_.Take(3, header)) return walk;
      const bool final_block = (header & 1) != 0;
      bool ok = false;
      switch (header >> 1) {
        case 0: ok = StoredBlock(); break;
        case 1: ok = FixedBlock(); break;
        case 2: ok = DynamicBlock(); break;
        default: return walk;  // type 3
      }
      if (!ok) return walk;
      if (final_block) break;
    }
    reader_.AlignToByte();
    if (reader_.bytes_left() < 4) return walk;
    walk.accepted = true;
    walk.stream_bytes = 2 + reader_.position() + 4;
    walk.inflated_bytes = inflated_;
    return walk;
  }

 private:
  bool StoredBlock() {
    reader_.AlignToByte();
    if (reader_.bytes_left() < 4) return false;
    const unsigned char* at = reader_.at();
    const unsigned length = at[0] | (at[1] << 8);
    const unsigned complement = at[2] | (at[3] << 8);
    if (length != (~complement & 0xFFFF)) return false;
    reader_.Skip(4);
    if (reader_.bytes_left() < length) return false;
    reader_.Skip(length);
    inflated_ += length;
    return true;
  }

  bool FixedBlock() {
    if (!fixed_built_) {
      // All 288 literal/length and 32 distance symbols have codes; symbols
      // 286, 287, 30 and 31 are refused where they are decoded.
      std::array<std::uint8_t, 288> lengths{};
      for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
      }
      std::array<std::uint8_t, 32> distance_lengths;
      distance_lengths.fill(5);
      fixed_literals_.Build(lengths, Incomplete::kRefused);
      fixed_distances_.Build(distance_lengths, Incomplete::kRefused);
      fixed_built_ = true;
    }
    return Symbols(fixed_literals_, fixed_distances_);
  }

  bool DynamicBlock() {
    std::uint32_t counts = 0;
    if (!reader_.Take(14, counts)) return false;
    const unsigned literal_count = 257 + (counts & 0x1F);
    const unsigned distance_count = 1 + ((counts >> 5) & 0x1F);
    const unsigned code_length_count = 4 + (counts >> 10);
    if (literal_count > 286 || distance_count > 30) return false;

    std::array<std::uint8_t, 19> code_length_lengths{};
    for (unsigned i = 0; i < code_length_count; ++i) {
      std::uint32_t length = 0;
      if (!reader_.Take(3, length)) return false;
      code_length_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(length);
    }
    if (!code_lengths_.Build(code_length_lengths, Incomplete::kRefused)) return false;

    std::array<std::uint8_t, 286 + 30> lengths{};
    const unsigned total = literal_count + distance_count;
    unsigned have = 0;
    while (have < total) {
      const int symbol = code_lengths_.Decode(reader_);
      if (symbol < 0) return false;
      if (symbol < 16) {
        lengths[have++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t repeated = 0;
      std::uint32_t extra = 0;
      unsigned copies = 0;
      if (symbol == 16) {
        if (have == 0) return false;
        repeated = lengths[have - 1];
        if (!reader_.Take(2, extra)) return false;
        copies = 3 + extra;
      } else if (symbol == 17) {
        if (!reader_.Take(3, extra)) return false;
        copies = 3 + extra;
      } else {
        if (!reader_.Take(7, extra)) return false;
        copies = 11 + extra;
      }
      if (have + copies > total) return false;
      while (copies-- > 0) lengths[have++] = repeated;
    }
    if (lengths[256] == 0) return false;
    const std::span<const std::uint8_t> all(lengths.data(), total);
    if (!literals_.Build(all.first(literal_count), Incomplete::kOneBitCode)) return false;
    if (!distances_.Build(all.subspan(literal_count), Incomplete::kOneBitCodeOrEmpty)) return false;
    return Symbols(literals_, distances_);
  }

  // The symbols of one Huffman block, through its end-of-block code.
  bool Symbols(const Code& literals, const Code& distances) {
    for (;;) {
      const int symbol = literals.Decode(reader_);
      if (symbol < 0) return false;
      if (symbol < 256) {
        ++inflated_;
        continue;
      }
      if (symbol == 256) return true;
      const unsigned slot = static_cast<unsigned>(symbol) - 257;
      if (slot >= kLengthBase.size()) return false;
      std::uint32_t extra = 0;
      if (!reader_.Take(kLengthExtra[slot], extra)) return false;
      const std::uint32_t length = kLengthBase[slot] + extra;
      const int distance_symbol = distances.Decode(reader_);
      if (distance_symbol < 0 || static_cast<std::size_t>(distance_symbol) >= kDistanceBase.size()) return false;
      if (!reader_.Take(kDistanceExtra[distance_symbol], extra)) return false;
      const std::uint32_t distance = kDistanceBase[distance_symbol] + extra;
      if (distance > inflated_) return false;
      inflated_ += length;
    }
  }

  BitReader reader_;
  std::uint64_t inflated_ = 0;
  Code code_lengths_;
  Code literals_;
  Code distances_;
  bool fixed_built_ = false;
  Code fixed_literals_;
  Code fixed_distances_;
};

bool HeaderAccepted(std::span<const unsigned char> bytes) {
  if (bytes.size() < 2) return false;
  const unsigned method = bytes[0];
  const unsigned flags = bytes[1];
  if ((method * 256 + flags) % 31 != 0) return false;  // check bits
  if ((method & 0x0F) != 8) return false;               // deflate
  if ((method >> 4) > 7) return false;                  // window over 32 KiB
  return (flags & 0x20) == 0;                           // preset dictionary
}

}  // namespace

DeflateWalk WalkZlibStream(std::span<const unsigned char> bytes) {
  if (!HeaderAccepted(bytes)) return {};
  return Walker(bytes).Walk();
}

}  // namespace extract
