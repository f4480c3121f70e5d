/*
 * Converts the headers and message lists passed between engine and worker to bytes and back. Put
 * and Get fix the byte order, and each encoder writes at the same offsets its decoder reads, so a
 * change to a layout has to be made in both and in the size constants. The fixed-size headers
 * carry the lengths of what follows them, which the caller then reads from the pipe. Decoders give
 * nothing for a frame that breaks the format.
 */
#include "extract/pdf_worker_protocol.h"

#include <cstring>

namespace extract::pdf_worker_protocol {
namespace {

constexpr char kRequestTag[4] = {'K', 'P', 'Q', '3'};
constexpr char kTextLayerTag[4] = {'K', 'P', 'L', '2'};
constexpr char kProgressTag[4] = {'K', 'P', 'P', '1'};
constexpr char kAnswerTag[4] = {'K', 'P', 'A', '2'};

// The type of the argument sets how many bytes are written, so sizes are cast to the field's width
// first. As a u32, 258 becomes 02 01 00 00.
template <typename Number>
void Put(unsigned char* out, Number value) {
  for (std::size_t i = 0; i < sizeof(Number); ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <typename Number>
Number Get(const unsigned char* in) {
  Number value = 0;
  // Each byte is widened before the shift, since a shift by up to 56 bits would not fit in an int.
  for (std::size_t i = 0; i < sizeof(Number); ++i) value |= static_cast<Number>(in[i]) << (8 * i);
  return value;
}

bool HasTag(const unsigned char* in, const char (&tag)[4]) { return std::memcmp(in, tag, sizeof tag) == 0; }

void AppendField(std::string& block, const std::string& field) {
  unsigned char length[4];
  Put(length, static_cast<std::uint32_t>(field.size()));
  block.append(reinterpret_cast<const char*>(length), sizeof length);
  block += field;
}

// Takes a length-prefixed field from the front of `rest`.
bool TakeField(std::span<const unsigned char>& rest, std::string& field) {
  if (rest.size() < 4) return false;
  const std::uint32_t length = Get<std::uint32_t>(rest.data());
  rest = rest.subspan(4);
  // Compared with what is left after the prefix, so a length that runs past the block is refused
  // before anything is copied.
  if (rest.size() < length) return false;
  field.assign(reinterpret_cast<const char*>(rest.data()), length);
  rest = rest.subspan(length);
  return true;
}

}  // namespace

std::array<unsigned char, kRequestHeaderBytes> EncodeRequestHeader(const RequestHeader& header) {
  std::array<unsigned char, kRequestHeaderBytes> bytes{};
  std::memcpy(bytes.data(), header.text_layer ? kTextLayerTag : kRequestTag, sizeof kRequestTag);
  Put(bytes.data() + 4, header.document_bytes);
  Put(bytes.data() + 12, header.capacity_bytes);
  // Byte 16 has two meanings, chosen by the tag: replacing a layer for a text layer request, line
  // breaks otherwise.
  bytes[16] = (header.text_layer ? header.force : header.add_newline) ? 1 : 0;
  // Set for a text layer even if the caller left recognise false, because the decoder refuses that
  // tag without it.
  bytes[17] = header.recognise || header.text_layer ? 1 : 0;
  bytes[18] = header.use_cache ? 1 : 0;
  Put(bytes.data() + 19, header.document_seconds);
  return bytes;
}

std::optional<RequestHeader> DecodeRequestHeader(std::span<const unsigned char, kRequestHeaderBytes> bytes) {
  if (HasTag(bytes.data(), kTextLayerTag)) {
    if (bytes[16] > 1 || bytes[17] != 1 || bytes[18] > 1) return std::nullopt;
    RequestHeader header{Get<std::uint64_t>(bytes.data() + 4), Get<std::uint32_t>(bytes.data() + 12), false, true,
                         bytes[18] == 1};
    header.text_layer = true;
    header.force = bytes[16] == 1;
    header.document_seconds = Get<std::uint32_t>(bytes.data() + 19);
    return header;
  }
  if (!HasTag(bytes.data(), kRequestTag) || bytes[16] > 1 || bytes[17] > 1 || bytes[18] > 1) return std::nullopt;
  return RequestHeader{Get<std::uint64_t>(bytes.data() + 4), Get<std::uint32_t>(bytes.data() + 12), bytes[16] == 1,
                       bytes[17] == 1, bytes[18] == 1, Get<std::uint32_t>(bytes.data() + 19)};
}

std::array<unsigned char, kProgressBytes> EncodeProgress(const Progress& progress) {
  std::array<unsigned char, kProgressBytes> bytes{};
  std::memcpy(bytes.data(), kProgressTag, sizeof kProgressTag);
  Put(bytes.data() + 4, progress.pages_done);
  Put(bytes.data() + 8, progress.page_count);
  return bytes;
}

// A reader takes these four bytes first, as a progress frame has 12 bytes and an answer header 17.
bool IsProgressTag(std::span<const unsigned char, kTagBytes> tag) { return HasTag(tag.data(), kProgressTag); }

bool IsAnswerTag(std::span<const unsigned char, kTagBytes> tag) { return HasTag(tag.data(), kAnswerTag); }

std::optional<Progress> DecodeProgress(std::span<const unsigned char, kProgressBytes> bytes) {
  if (!HasTag(bytes.data(), kProgressTag)) return std::nullopt;
  return Progress{Get<std::uint32_t>(bytes.data() + 4), Get<std::uint32_t>(bytes.data() + 8)};
}

std::array<unsigned char, kAnswerHeaderBytes> EncodeAnswerHeader(const AnswerHeader& header) {
  std::array<unsigned char, kAnswerHeaderBytes> bytes{};
  std::memcpy(bytes.data(), kAnswerTag, sizeof kAnswerTag);
  Put(bytes.data() + 4, header.text_bytes);
  Put(bytes.data() + 12, header.message_block_bytes);
  bytes[16] = header.complete ? 1 : 0;
  return bytes;
}

std::optional<AnswerHeader> DecodeAnswerHeader(std::span<const unsigned char, kAnswerHeaderBytes> bytes) {
  if (!HasTag(bytes.data(), kAnswerTag) || bytes[16] > 1) return std::nullopt;
  const AnswerHeader header{Get<std::uint64_t>(bytes.data() + 4), Get<std::uint32_t>(bytes.data() + 12),
                            bytes[16] == 1};
  // Checked here because the receiver allocates a buffer of this size next; the text length is
  // left for the caller to bound.
  if (header.message_block_bytes > kMaxMessageBlockBytes) return std::nullopt;
  return header;
}

// One message with caption "A" and text "BC" takes 4 + (4 + 1) + (4 + 2) = 15 bytes; an empty list
// is four zero bytes.
std::string EncodeMessageBlock(const std::vector<Message>& messages) {
  std::string block(4, '\0');
  Put(reinterpret_cast<unsigned char*>(block.data()), static_cast<std::uint32_t>(messages.size()));
  for (const Message& message : messages) {
    AppendField(block, message.caption);
    AppendField(block, message.text);
  }
  return block;
}

std::optional<std::vector<Message>> DecodeMessageBlock(std::span<const unsigned char> block) {
  if (block.size() < 4) return std::nullopt;
  const std::uint32_t count = Get<std::uint32_t>(block.data());
  std::span<const unsigned char> rest = block.subspan(4);
  std::vector<Message> messages;
  // The count reserves no memory: each message uses up at least eight bytes of prefixes, so a
  // count too large ends at the first field that does not fit.
  for (std::uint32_t i = 0; i < count; ++i) {
    Message message;
    if (!TakeField(rest, message.caption) || !TakeField(rest, message.text)) return std::nullopt;
    messages.push_back(std::move(message));
  }
  if (!rest.empty()) return std::nullopt;
  return messages;
}

}  // namespace extract::pdf_worker_protocol
