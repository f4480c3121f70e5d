// ByteSource::Find against a plain search of every position, over bytes
// where the literal's first byte is rare (memchr's jumps) and where it comes
// thick (the substring search takes over part-way).
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "extract/byte_source.h"

namespace {

std::size_t EveryPosition(std::string_view bytes, std::size_t from, std::string_view literal) {
  for (std::size_t at = from; at < bytes.size() && bytes.size() - at >= literal.size(); ++at) {
    if (bytes.substr(at, literal.size()) == literal) return at;
  }
  return extract::kNotFound;
}

// Random bytes without zeros, as an image stream looks.
std::string Noise(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& byte : bytes) byte = static_cast<char>(1 + random() % 255);
  return bytes;
}

struct Case {
  const char* name;
  std::string bytes;
  std::string literal;
};

TEST(ByteSourceFind, FindsWhatASearchOfEveryPositionFinds) {
  const std::string noise = Noise(20000, 7);
  // Thick with the first byte: far more than 64 misses within a few KiB, so
  // the substring search takes over before the hit.
  const std::string thick = std::string(9000, 's') + "stream\nBT" + std::string(300, 's') + "stream\nBT";
  const std::string thick_then_noise = std::string(5000, 's') + "strea" + noise + "stream\nBT" + noise;
  // Misses spread out: a first byte every 200 bytes, never the literal.
  std::string spread;
  for (int i = 0; i < 200; ++i) spread += std::string(199, 'x') + "s";
  spread += "stream\nBT";
  const std::vector<Case> cases = {
      {"in noise", noise.substr(0, 12345) + "stream\nBT" + noise.substr(12345), "stream\nBT"},
      {"absent from noise", noise, "/FlateDecode"},
      {"thick first bytes", thick, "stream\nBT"},
      {"thick, then noise", thick_then_noise, "stream\nBT"},
      {"spread misses", spread, "stream\nBT"},
      {"at the very end", noise + "endstream", "endstream"},
      {"cut by the end", noise + "endstrea", "endstream"},
      {"one byte", noise + "\x01", "\x01"},
      {"literal longer than the bytes", "str", "stream"},
  };
  for (const Case& c : cases) {
    const extract::ByteSource source(
        {reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()});
    // From every start that matters: each hit found again from just past
    // the last, and from a few places inside the runs.
    std::vector<std::size_t> starts = {0, 1, 4999, 5000, 8999, 9000, 9001, c.bytes.size() - 1, c.bytes.size(),
                                       c.bytes.size() + 5};
    for (std::size_t from : starts) {
      EXPECT_EQ(source.Find(from, c.literal), EveryPosition(c.bytes, from, c.literal)) << c.name << " from " << from;
    }
    for (std::size_t from = 0;;) {
      const std::size_t hit = source.Find(from, c.literal);
      ASSERT_EQ(hit, EveryPosition(c.bytes, from, c.literal)) << c.name << " from " << from;
      if (hit == extract::kNotFound) break;
      from = hit + 1;
    }
  }
}

}  // namespace
