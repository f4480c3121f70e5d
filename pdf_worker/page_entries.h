// A recognised page's entries in the recognition cache (ocr_cache/ocr_cache.h):
// its text, which the recognition row reads, and its words with their
// boxes, which the text layer writes (pdf_worker/text_layer.h). Both are
// kept from one recognition, so that a document read by the recognition row
// is made searchable without being recognised again, and the other way
// round.
//
// The words' key is the page's key and what their boxes are measured in:
// whether the image was the page's scanned image or the page rendered, its
// size in pixels and its resolution. A words entry is read back only when it
// is whole and in this format ("KWD1", the word count, then per word its
// turn, box and UTF-8 text), each box inside the image: anything else is a
// miss, and the page is recognised again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ocr_cache/ocr_cache.h"
#include "pdf_worker/recognition.h"

namespace pdf_worker {

// The key of the text of page `index` (from 0) of the document whose
// SHA-256 is `document_hash`.
std::string PageEntryKey(std::string_view document_hash, int index);

// The key of the words of that page read in `image` (of `dpi` dots per
// inch), the page's scanned image or, when `rendered`, the page rendered.
std::string WordsEntryKey(std::string_view page_key, const GrayImage& image, int dpi, bool rendered);

std::string EncodeWords(const std::vector<RecognisedWord>& words);

// Keeps both entries of one reading of a page: its text under `page_key`,
// its words under `words_key` (WordsEntryKey).
void KeepReading(files::OcrCache& cache, const std::string& page_key, const std::string& words_key,
                 const PageReading& reading);

// The words of an entry, read in an image of `width` x `height` pixels as
// stored; nothing when the entry is not one such (see above).
std::optional<std::vector<RecognisedWord>> DecodeWords(std::string_view bytes, int width, int height);

}  // namespace pdf_worker
