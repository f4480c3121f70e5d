#include "pdf_worker/page_entries.h"

#include <cstdint>
#include <cstring>

#include "encoding/little_endian.h"

namespace pdf_worker {
namespace {

constexpr char kWordsMagic[4] = {'K', 'W', 'D', '1'};
// A word's turn and box, then its text's length.
constexpr std::size_t kWordHeaderBytes = 6 * 4;

std::int32_t ReadI32(const char* in) { return static_cast<std::int32_t>(encoding::ReadU32(in)); }

}  // namespace

std::string PageEntryKey(std::string_view document_hash, int index) {
  return RecognitionIdentity() + "|document " + std::string(document_hash) + "|page " + std::to_string(index);
}

std::string WordsEntryKey(std::string_view page_key, const GrayImage& image, int dpi, bool rendered) {
  return std::string(page_key) + "|words of the " + (rendered ? "rendered page " : "scanned image ") +
         std::to_string(image.width) + "x" + std::to_string(image.height) + " at " + std::to_string(dpi) + " dpi";
}

std::string EncodeWords(const std::vector<RecognisedWord>& words) {
  std::string bytes(kWordsMagic, sizeof kWordsMagic);
  encoding::AppendU32(bytes, static_cast<std::uint32_t>(words.size()));
  for (const RecognisedWord& word : words) {
    for (const int number : {word.turn, word.left, word.top, word.right, word.bottom}) {
      encoding::AppendU32(bytes, static_cast<std::uint32_t>(number));
    }
    encoding::AppendU32(bytes, static_cast<std::uint32_t>(word.text.size()));
    bytes += word.text;
  }
  return bytes;
}

void KeepReading(files::OcrCache& cache, const std::string& page_key, const std::string& words_key,
                 const PageReading& reading) {
  cache.Store(page_key, reading.text);
  cache.Store(words_key, EncodeWords(reading.words), files::OcrEntryKind::kWords);
}

std::optional<std::vector<RecognisedWord>> DecodeWords(std::string_view bytes, int width, int height) {
  if (bytes.size() < sizeof kWordsMagic + 4 || std::memcmp(bytes.data(), kWordsMagic, sizeof kWordsMagic) != 0) {
    return std::nullopt;
  }
  const std::uint32_t count = encoding::ReadU32(bytes.data() + 4);
  std::size_t at = sizeof kWordsMagic + 4;
  // Each word takes at least its header: a count past that is not one.
  if (count > (bytes.size() - at) / kWordHeaderBytes) return std::nullopt;
  std::vector<RecognisedWord> words;
  words.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (bytes.size() - at < kWordHeaderBytes) return std::nullopt;
    RecognisedWord word;
    word.turn = ReadI32(bytes.data() + at);
    word.left = ReadI32(bytes.data() + at + 4);
    word.top = ReadI32(bytes.data() + at + 8);
    word.right = ReadI32(bytes.data() + at + 12);
    word.bottom = ReadI32(bytes.data() + at + 16);
    const std::uint32_t text_bytes = encoding::ReadU32(bytes.data() + at + 20);
    at += kWordHeaderBytes;
    if (text_bytes > bytes.size() - at) return std::nullopt;
    word.text.assign(bytes.data() + at, text_bytes);
    at += text_bytes;
    // The box lies in the image turned upright, inside it.
    if (word.turn != 0 && word.turn != 90 && word.turn != 180 && word.turn != 270) return std::nullopt;
    const bool sideways = word.turn == 90 || word.turn == 270;
    const int across = sideways ? height : width, down = sideways ? width : height;
    if (word.left < 0 || word.top < 0 || word.left >= word.right || word.top >= word.bottom ||
        word.right > across || word.bottom > down) {
      return std::nullopt;
    }
    words.push_back(std::move(word));
  }
  if (at != bytes.size()) return std::nullopt;
  return words;
}

}  // namespace pdf_worker
