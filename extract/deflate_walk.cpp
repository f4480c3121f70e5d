#include "extract/deflate_walk.h"

#include <array>
#include <bit>
#include <cstring>

namespace extract {
namespace {

constexpr unsigned kMaxCodeBits = 15;
// Codewords up to this length are found with one table look-up; longer ones,
// and unused ones, by comparing the next 15 bits with where the codewords of
// each length end.
constexpr unsigned kTableBits = 11;

// The base value and the number of extra bits of length symbols 257..285,
// and the number of extra bits of distance symbols 0..29.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                                       15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order of the code lengths of the code-length code in a block header.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Each byte with its bits in reverse order.
constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> reversed{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) reversed[byte] |= static_cast<std::uint8_t>(((byte >> bit) & 1) << (7 - bit));
  }
  return reversed;
}();

constexpr int kUnusedCodeword = -1;

// The bits of the stream, least significant first, as DEFLATE packs them.
// Past the end of the bytes the reader goes on with zero bytes, so that the
// decoding needs no test of its own for the end; overrun() tells when a bit
// of those was taken, and a walk that took one refuses the stream.
class BitReader {
 public:
  explicit BitReader(std::span<const unsigned char> bytes)
      : start_(bytes.data()), next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  // Fills the buffer to at least 56 bits.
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
    while (count_ < 56) {
      if (next_ != end_) {
        buffer_ |= std::uint64_t{*next_++} << count_;
      } else {
        ++zero_bytes_;
      }
      count_ += 8;
    }
  }
  // Refills when fewer than `bits` bits (at most 56) are at hand.
  void Need(unsigned bits) {
    if (count_ < bits) Refill();
  }

  // True once a bit past the end of the bytes was taken.
  bool overrun() const { return count_ < 8 * zero_bytes_; }

  std::uint32_t Peek(unsigned bits) const {
    return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << bits) - 1));
  }
  void Drop(unsigned bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }
  std::uint32_t Take(unsigned bits) {
    Need(bits);
    const std::uint32_t value = Peek(bits);
    Drop(bits);
    return value;
  }

  // Drops the rest of the current byte and hands the bytes still buffered
  // back: afterwards the reader stands at a byte boundary with nothing
  // buffered. False (and nothing changed) after an overrun.
  bool AlignToByte() {
    if (overrun()) return false;
    Drop(count_ & 7);
    next_ -= (count_ >> 3) - zero_bytes_;
    buffer_ = 0;
    count_ = 0;
    zero_bytes_ = 0;
    return true;
  }
  // At a byte boundary (after AlignToByte): the bytes read so far, the bytes
  // from there on.
  std::size_t position() const { return static_cast<std::size_t>(next_ - start_); }
  std::size_t bytes_left() const { return static_cast<std::size_t>(end_ - next_); }
  const unsigned char* at() const { return next_; }
  void Skip(std::size_t bytes) { next_ += bytes; }

 private:
  const unsigned char* start_;
  const unsigned char* next_;
  const unsigned char* end_;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;       // bits in buffer_
  unsigned zero_bytes_ = 0;  // of them, the bytes past the end, the last ones
};

// How zlib takes a code that does not fill its code space.
enum class Incomplete {
  kRefused,            // the code-length code
  kOneBitCode,         // literal/length codes: a single code of one bit
  kOneBitCodeOrEmpty,  // distance codes: that, or no code at all
};

// What a code's symbols stand for, which its table entries carry.
enum class Alphabet { kCodeLengths, kLiterals, kDistances };

// A table entry: 0 where the first kTableBits bits begin no codeword of at
// most kTableBits bits; otherwise
//   bits 0-3    the codeword's length
//   bits 4-7    the extra bits after it (length and distance symbols)
//   bits 8-16   the symbol
//   bit  17     a length symbol: a distance follows
//   bit  18     a symbol that leaves the fast loop: the end of the block, or
//               one that zlib refuses
//   bits 19-27  the bytes that the symbol's base adds to the output: 1 for a
//               literal, the base length for a length symbol
constexpr std::uint32_t kFollowedByDistance = 1u << 17;
constexpr std::uint32_t kLeavesFastLoop = 1u << 18;

std::uint32_t EntryPayload(Alphabet alphabet, unsigned symbol) {
  switch (alphabet) {
    case Alphabet::kCodeLengths:
      return 0;
    case Alphabet::kLiterals:
      if (symbol < 256) return 1u << 19;
      if (symbol == 256 || symbol - 257 >= kLengthBase.size()) return kLeavesFastLoop;
      return (std::uint32_t{kLengthExtra[symbol - 257]} << 4) | kFollowedByDistance |
             (std::uint32_t{kLengthBase[symbol - 257]} << 19);
    case Alphabet::kDistances:
      if (symbol >= kDistanceExtra.size()) return kLeavesFastLoop;
      return std::uint32_t{kDistanceExtra[symbol]} << 4;
  }
  return 0;
}

// A canonical Huffman code from its code lengths.
class Code {
 public:
  // False when zlib refuses the lengths.
  bool Build(std::span<const std::uint8_t> lengths, Incomplete incomplete, Alphabet alphabet) {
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
    complete_ = left == 0;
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

    // The canonical codewords: those of each length follow each other, from
    // the first one of that length on, symbols in order.
    std::array<std::uint32_t, kMaxCodeBits + 1> next_code{};
    std::array<std::uint16_t, kMaxCodeBits + 2> offsets{};
    std::uint32_t code = 0;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
      code = (code + counts_[length - 1]) << 1;
      next_code[length] = code;
      offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + counts_[length]);
      // For the codewords past the table: where those of this length end,
      // as 15-bit values, and the symbols' index less the first codeword.
      ends_[length] = (code + counts_[length]) << (kMaxCodeBits - length);
      firsts_[length] = static_cast<int>(offsets[length]) - static_cast<int>(code);
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] != 0) symbols_[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }

    // The table: for every kTableBits-bit pattern whose first bits are a
    // codeword of at most kTableBits bits, that codeword's entry.
    table_.fill(0);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      const unsigned length = lengths[symbol];
      if (length == 0) continue;
      const std::uint32_t codeword = next_code[length]++;
      if (length > kTableBits) continue;
      // The codeword's bits come first-bit-first from the stream.
      std::uint32_t reversed = 0;
      for (unsigned bit = 0; bit < length; ++bit) reversed |= ((codeword >> bit) & 1) << (length - 1 - bit);
      const std::uint32_t entry = length | (static_cast<std::uint32_t>(symbol) << 8) |
                                  EntryPayload(alphabet, static_cast<unsigned>(symbol));
      for (std::uint32_t index = reversed; index < table_.size(); index += 1u << length) table_[index] = entry;
    }
    return true;
  }

  // True when the code fills its code space: every sequence of bits starts
  // with one of its codewords.
  bool complete() const { return complete_; }

  // For a literal/length code: the skip table, which takes at one look-up
  // as many symbols as the next kTableBits bits hold whole (literals, and a
  // length symbol with its extra bits, after which a distance follows), so
  // that the walk of a block's symbols costs a look-up per few symbols, not
  // per symbol. An entry (0: the first symbol is none of those, and goes the
  // slow way):
  //   bits 0-4   the bits taken: the codewords and the length's extra bits
  //   bit  5     the last symbol is a length: a distance follows
  //   bits 6-8   the length's extra bits, the last of the bits taken
  //   bits 9-17  the bytes the symbols add to the output, less the extra
  void BuildSkipTable() {
    for (std::uint32_t index = 0; index < skip_.size(); ++index) {
      unsigned taken = 0;
      std::uint32_t output = 0;
      std::uint32_t entry = 0;
      for (;;) {
        const std::uint32_t symbol = table_[index >> taken];
        const unsigned length = symbol & 0x0F;
        if (symbol == 0 || (symbol & kLeavesFastLoop) != 0 || length > kTableBits - taken) break;
        taken += length;
        output += symbol >> 19;
        if ((symbol & kFollowedByDistance) != 0) {
          const unsigned extra = (symbol >> 4) & 0x0F;
          entry = kSkipDistanceFollows | (extra << 6);
          taken += extra;
          break;
        }
      }
      skip_[index] = taken == 0 ? 0 : entry | taken | (output << 9);
    }
  }
  std::uint32_t SkipEntry(const BitReader& reader) const { return skip_[reader.Peek(kTableBits)]; }
  static constexpr std::uint32_t kSkipDistanceFollows = 1u << 5;

  // The entry of the next kTableBits bits.
  std::uint32_t Entry(const BitReader& reader) const { return table_[reader.Peek(kTableBits)]; }

  // The next symbol, or kUnusedCodeword. At least 15 bits must be at hand.
  int Decode(BitReader& reader) const {
    const std::uint32_t entry = Entry(reader);
    if (entry != 0) {
      reader.Drop(entry & 0x0F);
      return static_cast<int>((entry >> 8) & 0x1FF);
    }
    // A codeword longer than the table's bits, or one that the code leaves
    // unused. The next 15 bits, first bit highest, compared with where the
    // codewords of each length end.
    const std::uint32_t bits = reader.Peek(kMaxCodeBits);
    const std::uint32_t value = (kReversedBytes[bits & 0xFF] << 7) | (kReversedBytes[bits >> 8] >> 1);
    for (unsigned length = kTableBits + 1; length <= kMaxCodeBits; ++length) {
      if (value < ends_[length]) {
        reader.Drop(length);
        return symbols_[firsts_[length] + (value >> (kMaxCodeBits - length))];
      }
    }
    return kUnusedCodeword;
  }

 private:
  std::array<std::uint16_t, kMaxCodeBits + 1> counts_{};
  std::array<std::uint32_t, kMaxCodeBits + 1> ends_{};
  std::array<int, kMaxCodeBits + 1> firsts_{};
  std::array<std::uint16_t, 320> symbols_{};
  std::array<std::uint32_t, 1u << kTableBits> table_;  // filled by Build
  std::array<std::uint32_t, 1u << kTableBits> skip_;   // filled by BuildSkipTable
  bool complete_ = false;
};

// How the walk of one block ended.
enum class Block {
  kRefused,      // zlib refuses it, or the bytes end within it
  kWalked,       // header and symbols, through the end of the block
  kSymbolsLeft,  // the last block's header; its symbols need no walk
};

class Walker {
 public:
  // `bytes` starts with a header that HeaderAccepted took.
  explicit Walker(std::span<const unsigned char> bytes) : reader_(bytes.subspan(2)) {}

  DeflateWalk Walk() {
    DeflateWalk walk;
    for (;;) {
      const std::uint32_t header = reader_.Take(3);
      const bool final_block = (header & 1) != 0;
      Block block = Block::kRefused;
      switch (header >> 1) {
        case 0: block = StoredBlock(); break;
        case 1: block = FixedBlock(); break;
        case 2: block = DynamicBlock(final_block); break;
        default: return walk;  // type 3
      }
      if (block == Block::kRefused || reader_.overrun()) return walk;
      if (block == Block::kSymbolsLeft) {
        walk.accepted = true;
        walk.inflated_bytes = inflated_;
        return walk;
      }
      if (final_block) break;
    }
    if (!reader_.AlignToByte() || reader_.bytes_left() < 4) return walk;
    walk.accepted = true;
    walk.to_the_end = true;
    walk.stream_bytes = 2 + reader_.position() + 4;
    walk.inflated_bytes = inflated_;
    return walk;
  }

 private:
  Block StoredBlock() {
    if (!reader_.AlignToByte() || reader_.bytes_left() < 4) return Block::kRefused;
    const unsigned char* at = reader_.at();
    const unsigned length = at[0] | (at[1] << 8);
    const unsigned complement = at[2] | (at[3] << 8);
    if (length != (~complement & 0xFFFF)) return Block::kRefused;
    reader_.Skip(4);
    if (reader_.bytes_left() < length) return Block::kRefused;
    reader_.Skip(length);
    inflated_ += length;
    return Block::kWalked;
  }

  Block FixedBlock() {
    // All 288 literal/length and 32 distance symbols have codes; symbols
    // 286, 287, 30 and 31 are refused where they are decoded. Built once for
    // the process, and only read after.
    struct FixedCodes {
      Code literals;
      Code distances;
      FixedCodes() {
        std::array<std::uint8_t, 288> lengths{};
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
          lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
        }
        std::array<std::uint8_t, 32> distance_lengths;
        distance_lengths.fill(5);
        literals.Build(lengths, Incomplete::kRefused, Alphabet::kLiterals);
        literals.BuildSkipTable();
        distances.Build(distance_lengths, Incomplete::kRefused, Alphabet::kDistances);
      }
    };
    static const FixedCodes fixed;
    return Symbols(fixed.literals, fixed.distances) ? Block::kWalked : Block::kRefused;
  }

  Block DynamicBlock(bool final_block) {
    const std::uint32_t counts = reader_.Take(14);
    const unsigned literal_count = 257 + (counts & 0x1F);
    const unsigned distance_count = 1 + ((counts >> 5) & 0x1F);
    const unsigned code_length_count = 4 + (counts >> 10);
    if (literal_count > 286 || distance_count > 30) return Block::kRefused;

    std::array<std::uint8_t, 19> code_length_lengths{};
    for (unsigned i = 0; i < code_length_count; ++i) {
      code_length_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(reader_.Take(3));
    }
    if (!code_lengths_.Build(code_length_lengths, Incomplete::kRefused, Alphabet::kCodeLengths)) return Block::kRefused;

    std::array<std::uint8_t, 286 + 30> lengths{};
    const unsigned total = literal_count + distance_count;
    unsigned have = 0;
    while (have < total) {
      // A code-length codeword and its extra bits: at most 7 + 7 bits.
      reader_.Need(kMaxCodeBits + 7);
      if (reader_.overrun()) return Block::kRefused;
      const int symbol = code_lengths_.Decode(reader_);
      if (symbol < 16) {
        lengths[have++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t repeated = 0;
      unsigned copies = 0;
      if (symbol == 16) {
        if (have == 0) return Block::kRefused;
        repeated = lengths[have - 1];
        copies = 3 + reader_.Take(2);
      } else if (symbol == 17) {
        copies = 3 + reader_.Take(3);
      } else {
        copies = 11 + reader_.Take(7);
      }
      if (have + copies > total) return Block::kRefused;
      while (copies-- > 0) lengths[have++] = repeated;
    }
    if (reader_.overrun() || lengths[256] == 0) return Block::kRefused;
    const std::span<const std::uint8_t> all(lengths.data(), total);
    if (!literals_.Build(all.first(literal_count), Incomplete::kOneBitCode, Alphabet::kLiterals)) return Block::kRefused;
    if (!distances_.Build(all.subspan(literal_count), Incomplete::kOneBitCodeOrEmpty, Alphabet::kDistances)) {
      return Block::kRefused;
    }
    // With complete codes of at most 286 and 30 symbols, every sequence of
    // bits is a sequence of symbols that zlib takes, and that libdeflate
    // reads the same way; both refuse a distance past the start of the
    // output and a block that the bytes cut short. Only the end of the
    // block, where a next header would start, needs the symbols walked, and
    // the last block has no next one.
    if (final_block && literals_.complete() && distances_.complete()) return Block::kSymbolsLeft;
    literals_.BuildSkipTable();
    return Symbols(literals_, distances_) ? Block::kWalked : Block::kRefused;
  }

  // The symbols of one Huffman block, through its end-of-block code.
  //
  // The fast loop takes the symbols that the skip table holds: at each
  // look-up the literals and the length (with its extra bits) that the next
  // bits hold whole, their bytes added to the output, and the distance
  // after a length. The rest (the end of the block, longer or unused
  // codewords, the symbols that zlib refuses) go through SlowSymbol and
  // SlowDistance.
  bool Symbols(const Code& literals, const Code& distances) {
    // The reader and the count as locals of the loop, so that they stay in
    // registers; the slow paths take them back through the members.
    BitReader reader = reader_;
    std::uint64_t inflated = inflated_;
    for (;;) {
      // At most the table's bits with a length's extra bits, a distance
      // codeword and its extra bits: 11 + 5 + 15 + 13 = 44 bits.
      reader.Refill();
      if (reader.overrun()) return false;
      const std::uint32_t entry = literals.SkipEntry(reader);
      if (entry == 0) {
        reader_ = reader;
        inflated_ = inflated;
        bool block_ended = false;
        if (!SlowSymbol(literals, distances, block_ended)) return false;
        if (block_ended) return true;
        reader = reader_;
        inflated = inflated_;
        continue;
      }
      const unsigned taken = entry & 0x1F;
      const unsigned extra = (entry >> 6) & 0x07;
      inflated += (entry >> 9) + (reader.Peek(taken) >> (taken - extra));
      reader.Drop(taken);

      if ((entry & Code::kSkipDistanceFollows) == 0) continue;
      const std::uint32_t distance = distances.Entry(reader);
      if (distance == 0 || (distance & kLeavesFastLoop) != 0) {
        reader_ = reader;
        if (!SlowDistance(distances)) return false;
        reader = reader_;
        continue;
      }
      reader.Drop((distance & 0x0F) + ((distance >> 4) & 0x0F));
    }
  }

  bool SlowSymbol(const Code& literals, const Code& distances, bool& block_ended) {
    const int symbol = literals.Decode(reader_);
    if (symbol < 0) return false;
    if (symbol < 256) {
      ++inflated_;
      return true;
    }
    if (symbol == 256) {
      block_ended = true;
      return true;
    }
    const unsigned slot = static_cast<unsigned>(symbol) - 257;
    if (slot >= kLengthBase.size()) return false;
    inflated_ += kLengthBase[slot] + reader_.Take(kLengthExtra[slot]);
    return SlowDistance(distances);
  }

  bool SlowDistance(const Code& distances) {
    const int symbol = distances.Decode(reader_);
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= kDistanceExtra.size()) return false;
    reader_.Take(kDistanceExtra[symbol]);
    return true;
  }

  BitReader reader_;
  std::uint64_t inflated_ = 0;
  Code code_lengths_;
  Code literals_;
  Code distances_;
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
