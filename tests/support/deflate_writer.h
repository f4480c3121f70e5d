// Hand-made zlib streams, written symbol by symbol: for streams that no
// encoder writes, such as those holding symbols or codes that one inflater
// takes and another refuses. The caller gives every symbol, with its extra
// bits as it wants them read, and the data the stream should inflate to,
// whose Adler-32 ends the stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class DeflateWriter {
 public:
  // Starts a block of the fixed codes.
  void FixedBlock(bool final);
  // Starts a block of its own codes, given by their code lengths: as many
  // literal/length lengths (257..288) and distance lengths (1..32) as given.
  // The code lengths are written with a code-length code of 16 four-bit
  // codes, one per length 0..15, without repeats.
  void DynamicBlock(bool final, const std::vector<std::uint8_t>& literal_lengths,
                    const std::vector<std::uint8_t>& distance_lengths);

  // A symbol of the current block's literal/length code (256 ends the
  // block) or of its distance code, followed by `extra_bits` bits of `extra`.
  void Literal(int symbol, unsigned extra_bits = 0, std::uint32_t extra = 0);
  void Distance(int symbol, unsigned extra_bits = 0, std::uint32_t extra = 0);
  // Bits as they stand, first bit lowest.
  void Bits(std::uint32_t value, unsigned count);

  // The zlib stream: header 78 9C, the blocks written, padded to a byte,
  // and the Adler-32 of `inflated`.
  std::string ZlibStream(std::string_view inflated) const;

 private:
  void Codeword(std::uint32_t codeword, unsigned length);

  std::string bytes_;
  unsigned bit_count_ = 0;  // bits used in the last byte of bytes_
  std::vector<std::uint8_t> literal_lengths_;
  std::vector<std::uint32_t> literal_codes_;
  std::vector<std::uint8_t> distance_lengths_;
  std::vector<std::uint32_t> distance_codes_;
};

struct NamedStream {
  std::string name;
  std::string bytes;
};

// Zlib streams that libdeflate inflates and zlib refuses, one for each thing
// that libdeflate takes beyond zlib: length symbol 286, distance symbol 30,
// more than 286 literal/length or 30 distance code lengths, a match in a
// block without distance codes, the unused half of a one-bit code. With
// `before`, each stream first inflates to those bytes, in a block of their
// own, so that what zlib refuses comes that far into the output.
std::vector<NamedStream> StreamsOnlyLibdeflateTakes(const std::string& before = "");

}  // namespace test_support
