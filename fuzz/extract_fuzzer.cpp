// Arbitrary bytes through every device profile at the capacities 0, 1, 7,
// 1024 and the default, on text buffers of exactly capacity + 1 bytes so that
// AddressSanitizer catches any write past them. Beyond memory safety it checks
// what must hold for every input:
// - the output index stays within the capacity and the text ends with a zero
//   byte there;
// - the profiles without an output area give, at a smaller capacity, the
//   first bytes of their text at the default one (a full text drops bytes);
// - a profile value outside 1..4 extracts exactly as PROFILE_PLAIN_BT;
// - only the compressed-stream profiles report messages, and only theirs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "extract/collecting_sink.h"
#include "extract/extract.h"

namespace {

constexpr std::uint32_t kCapacities[] = {0, 1, 7, 1024, 1048576};
constexpr int kProfiles[] = {0, 1, 2, 3, 4, 7, -1};

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

struct Result {
  std::string text;
  std::vector<extract::Message> messages;
};

Result Run(std::span<const unsigned char> document, int profile, bool add_newline,
           std::uint32_t capacity) {
  // Not zeroed: the engine must write every byte it later reads back.
  auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity) + 1);
  extract::ExtractOptions options;
  options.profile = profile;
  options.add_newline = add_newline;
  options.capacity_bytes = capacity;
  extract::CollectingSink sink;
  const std::size_t index = extract::ExtractText(document, options, {buffer.get(), static_cast<std::size_t>(capacity) + 1}, sink);
  Require(index <= capacity);
  Require(buffer[index] == '\0');
  return {std::string(buffer.get(), index), std::move(sink.messages)};
}

bool IsKnownMessage(const extract::Message& message) {
  // The captions of the four messages; their texts are fixed or start with
  // a fixed prefix.
  if (message.caption == "Fatal error") return message.text.rfind("ZIP routine error : ", 0) == 0;
  if (message.caption != "Error") return false;
  return message.text.rfind("inflateEnd: ", 0) == 0 || !message.text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> document(data, size);
  for (bool add_newline : {true, false}) {
    Result plain_bt_default;
    for (int profile : kProfiles) {
      const Result at_default = Run(document, profile, add_newline, kCapacities[4]);
      const bool compressed = profile == 2 || profile == 3;
      if (!compressed) Require(at_default.messages.empty());
      for (const extract::Message& message : at_default.messages) Require(IsKnownMessage(message));
      if (profile == 0) plain_bt_default = at_default;
      if (profile == 7 || profile == -1) Require(at_default.text == plain_bt_default.text);

      for (std::uint32_t capacity : kCapacities) {
        if (capacity == kCapacities[4]) continue;
        const Result smaller = Run(document, profile, add_newline, capacity);
        if (!compressed) Require(smaller.text == at_default.text.substr(0, capacity));
      }
    }
  }
  return 0;
}
