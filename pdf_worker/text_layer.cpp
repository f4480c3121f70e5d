#include "pdf_worker/text_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <poppler-document.h>
#include <poppler-page.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "encoding/sha256.h"
#include "extract/pdf_text_profile.h"
#include "pdf_worker/document_bound.h"
#include "pdf_worker/page_entries.h"
#include "pdf_worker/page_image.h"
#include "pdf_worker/recognised_pages.h"
#include "pdf_worker/recognition.h"
#include "pdf_worker/text_layer_objects.h"
#include "texts/engine_texts.h"

namespace pdf_worker {
namespace {

extract::Message EncryptedMessage() {
  return {"Error", texts::EncryptedPdfNoTextLayer().Sjis()};
}
extract::Message NotWrittenMessage() { return {"Error", texts::TextLayerNotWritten().Sjis()}; }

std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) {
      ++i;  // not UTF-8: left out
      continue;
    }
    char32_t point = length == 1 ? c : c & (0x7f >> length);
    for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    points.push_back(point);
    i += length;
  }
  return points;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000 || c == '\f'; }

// The characters of a text, white space left out, in order of value: what
// is compared of the text written and the text read back (poppler's
// reading order of words need not be ours).
std::vector<char32_t> CharacterSet(const std::string& utf8) {
  std::vector<char32_t> points = CodePoints(utf8);
  std::erase_if(points, IsSpace);
  std::sort(points.begin(), points.end());
  return points;
}

// `value` with at most `decimals` decimals, without trailing zeros.
std::string Number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string number = text;
  if (number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  return number == "-0" ? "0" : number;
}

// A word on the page: its characters and where its box lies in user space.
struct PlacedWord {
  std::vector<char32_t> characters;
  std::array<double, 2> origin;  // the box's bottom left corner
  std::array<double, 2> across;  // its bottom edge, left to right
  std::array<double, 2> up;      // its left edge, bottom to top
};

// A point of the page image turned upright by `turn` degrees (the image
// Turned(image, 360 - turn) of pdf_worker/page_recognizer.cpp) back in the
// page image as stored, whose size is `width` x `height`.
std::array<double, 2> Unturned(double x, double y, int turn, int width, int height) {
  switch (turn) {
    case 90: return {width - y, x};    // read turned by 270 clockwise
    case 180: return {width - x, height - y};
    case 270: return {y, height - x};  // read turned by 90 clockwise
    default: return {x, y};
  }
}

std::vector<PlacedWord> Place(const std::vector<RecognisedWord>& words, const GrayImage& image,
                              const std::array<double, 6>& p) {
  std::vector<PlacedWord> placed;
  // A point of the upright image, in the page's user space.
  auto point = [&](double x, double y, int turn) {
    const std::array<double, 2> stored = Unturned(x, y, turn, image.width, image.height);
    const double u = stored[0] / image.width, v = 1.0 - stored[1] / image.height;
    return std::array<double, 2>{p[0] * u + p[2] * v + p[4], p[1] * u + p[3] * v + p[5]};
  };
  for (const RecognisedWord& word : words) {
    PlacedWord out;
    out.characters = CodePoints(word.text);
    std::erase_if(out.characters, IsSpace);
    if (out.characters.empty()) continue;
    out.origin = point(word.left, word.bottom, word.turn);
    const auto right = point(word.right, word.bottom, word.turn), top = point(word.left, word.top, word.turn);
    out.across = {right[0] - out.origin[0], right[1] - out.origin[1]};
    out.up = {top[0] - out.origin[0], top[1] - out.origin[1]};
    placed.push_back(std::move(out));
  }
  return placed;
}

std::string BufferText(const std::shared_ptr<Buffer>& buffer) {
  if (!buffer || buffer->getSize() == 0) return {};
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

bool IsOurs(QPDFObjectHandle stream) {
  return stream.isStream() && stream.getDict().hasKey(kTextLayerKey);
}

bool HasOurLayer(QPDFPageObjectHelper& page) {
  QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
  if (IsOurs(contents)) return true;
  if (!contents.isArray()) return false;
  for (QPDFObjectHandle item : contents.aitems()) {
    if (IsOurs(item)) return true;
  }
  return false;
}

// The page's own resources, copied so that a dictionary shared with other
// pages (or inherited) stays as it was.
QPDFObjectHandle OwnResources(QPDFPageObjectHelper& page) {
  QPDFObjectHandle inherited = page.getAttribute("/Resources", false);
  QPDFObjectHandle resources =
      inherited.isDictionary() ? inherited.shallowCopy() : QPDFObjectHandle::newDictionary();
  QPDFObjectHandle fonts = resources.getKey("/Font");
  resources.replaceKey("/Font", fonts.isDictionary() ? fonts.shallowCopy() : QPDFObjectHandle::newDictionary());
  page.getObjectHandle().replaceKey("/Resources", resources);
  return resources;
}

void RemoveOurLayer(QPDFPageObjectHelper& page) {
  QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
  if (contents.isArray()) {
    QPDFObjectHandle kept = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle item : contents.aitems()) {
      if (!IsOurs(item)) kept.appendItem(item);
    }
    page.getObjectHandle().replaceKey("/Contents", kept);
  }
  QPDFObjectHandle resources = OwnResources(page);
  resources.getKey("/Font").removeKey(kLayerFontName);
}

// Writes `words` on `page` in `font`; returns the characters written.
std::vector<char32_t> WriteLayer(QPDF& pdf, QPDFPageObjectHelper& page, const std::vector<PlacedWord>& words,
                                 LayerFont& font) {
  std::string content =
      "Q\n" + std::string(kTextLayerKey) + " BMC\nBT\n3 Tr\n" + std::string(kLayerFontName) + " 1 Tf\n";
  std::vector<char32_t> written;
  for (const PlacedWord& word : words) {
    const double width = std::hypot(word.across[0], word.across[1]);
    const double height = std::hypot(word.up[0], word.up[1]);
    if (!(width > 0) || !(height > 0)) continue;
    std::string cids;
    std::size_t count = 0;
    for (const char32_t c : word.characters) {
      const std::optional<unsigned> cid = font.Cid(c);
      if (!cid) continue;
      cids += Hex4(*cid);
      written.push_back(c);
      ++count;
    }
    if (count == 0) continue;
    // The em square is `height` on each side, turned as the box is; Tz
    // stretches the word's advance (one em per character) to the box.
    // A hundredth of a point is far finer than a pixel of a scan.
    const double ax = word.across[0] / width * height, ay = word.across[1] / width * height;
    content += Number(100.0 * width / (height * count), 1) + " Tz " + Number(ax, 2) + " " + Number(ay, 2) + " " +
               Number(word.up[0], 2) + " " + Number(word.up[1], 2) + " " + Number(word.origin[0], 2) + " " +
               Number(word.origin[1], 2) + " Tm <" + cids + "> Tj\n";
  }
  content += "ET\nEMC\n";
  QPDFObjectHandle resources = OwnResources(page);
  resources.getKey("/Font").replaceKey(kLayerFontName, font.Font());
  page.addPageContents(MarkedStream(pdf, "q\n"), true);
  page.addPageContents(MarkedStream(pdf, content), false);
  return written;
}

std::string PageText(const poppler::page& page) {
  const poppler::byte_array bytes = page.text().to_utf8();
  return std::string(bytes.begin(), bytes.end());
}

std::map<std::string, std::string> PageImageBytes(QPDFPageObjectHelper& page) {
  std::map<std::string, std::string> images;
  for (auto& [name, image] : page.getImages()) images[name] = BufferText(image.getRawStreamData());
  return images;
}

// Reads the new document back: the checks of the header comment.
bool Checked(const std::string& written, QPDF& original, const std::map<int, std::vector<char32_t>>& texts) {
  QPDF reopened;
  reopened.setSuppressWarnings(true);
  reopened.processMemoryFile("written", written.data(), written.size());
  std::vector<QPDFPageObjectHelper> old_pages = QPDFPageDocumentHelper(original).getAllPages();
  std::vector<QPDFPageObjectHelper> new_pages = QPDFPageDocumentHelper(reopened).getAllPages();
  if (old_pages.size() != new_pages.size() || reopened.anyWarnings()) return false;
  for (std::size_t i = 0; i < old_pages.size(); ++i) {
    if (PageImageBytes(old_pages[i]) != PageImageBytes(new_pages[i])) return false;
  }
  const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      written.data(), static_cast<int>(written.size())));
  if (!document || document->pages() != static_cast<int>(new_pages.size())) return false;
  for (const auto& [index, text] : texts) {
    const std::unique_ptr<poppler::page> page(document->create_page(index));
    if (!page) return false;
    std::vector<char32_t> expected = text;
    std::sort(expected.begin(), expected.end());
    if (CharacterSet(PageText(*page)) != expected) return false;
  }
  return true;
}

// The words of a page: those the recognition row kept of it, or else those
// recognised now (kept then for the next time, with the page's text); null
// when the language data (or the recognition module) is missing.
std::optional<std::vector<RecognisedWord>> WordsOfPage(const PageImage& image, files::OcrCache* cache,
                                                       const std::string& page_key) {
  std::string words_key;
  if (cache) {
    words_key = WordsEntryKey(page_key, image.image, image.dpi, image.rendered);
    if (std::optional<std::string> bytes = cache->Find(words_key, files::OcrEntryKind::kWords)) {
      if (auto words = DecodeWords(*bytes, image.image.width, image.image.height)) return words;
    }
  }
  Recognizer* recognizer = LoadedRecognizer();
  if (!recognizer || !recognizer->Ready()) return std::nullopt;
  PageReading reading = recognizer->Recognize(image.image, image.dpi);
  if (cache) KeepReading(*cache, page_key, words_key, reading);
  return std::move(reading.words);
}

}  // namespace

std::string AddTextLayer(std::span<const unsigned char> bytes, bool force, std::uint32_t document_seconds,
                         files::OcrCache* cache, extract::MessageSink& sink,
                         const std::function<void(std::uint32_t, std::uint32_t)>& report) {
  const DocumentBound bound(document_seconds);
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pdf.processMemoryFile("document", reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (pdf.isEncrypted()) {
      sink.Report(EncryptedMessage());
      return {};
    }
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const QPDFExc& error) {
    // Encrypted with a password to open it: qpdf cannot read it at all.
    sink.Report(error.getErrorCode() == qpdf_e_password ? EncryptedMessage() : extract::PdfUnreadableMessage());
    return {};
  } catch (const std::exception&) {
    sink.Report(extract::PdfUnreadableMessage());
    return {};
  }
  // A document qpdf had to repair is damaged: it is not written over.
  const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  if (pdf.anyWarnings() || !document || document->is_locked() ||
      document->pages() != static_cast<int>(pages.size())) {
    sink.Report(extract::PdfUnreadableMessage());
    return {};
  }
  const std::uint32_t count = static_cast<std::uint32_t>(pages.size());
  report(0, count);
  PageImages images(bytes);
  std::map<int, std::vector<char32_t>> texts;
  LayerFont font(pdf);
  std::optional<std::string> document_hash;  // for the cache's keys, once
  bool changed = false;
  try {
    for (std::uint32_t index = 0; index < count; ++index) {
      QPDFPageObjectHelper& page = pages[index];
      const std::unique_ptr<poppler::page> shown(document->create_page(static_cast<int>(index)));
      const bool ours = HasOurLayer(page);
      const bool has_text = shown && !CharacterSet(PageText(*shown)).empty();
      if (shown && (ours ? force : !has_text)) {
        if (ours) {
          RemoveOurLayer(page);
          changed = true;
        }
        if (bound.Spent()) {
          sink.Report(extract::PdfAbortedMessage());
          return {};
        }
        if (std::optional<PageImage> image = ImageOfPage(images, *shown, static_cast<int>(index))) {
          if (cache && !document_hash) document_hash = encoding::Sha256Hex(bytes);
          const std::optional<std::vector<RecognisedWord>> recognised =
              WordsOfPage(*image, cache, cache ? PageEntryKey(*document_hash, static_cast<int>(index)) : "");
          if (!recognised) {
            sink.Report(extract::OcrDataMissingMessage());
            return {};
          }
          const std::vector<PlacedWord> words = Place(*recognised, image->image, image->placement);
          if (!words.empty()) {
            texts[static_cast<int>(index)] = WriteLayer(pdf, page, words, font);
            changed = true;
          }
        }
      }
      report(index + 1, count);
    }
    if (!changed) return {};
    font.Finish();
    // Written straight into the string that is answered: the new document
    // is held once, beside the original, not two or three times.
    std::string written;
    written.reserve(bytes.size() + bytes.size() / 16 + (64u << 10));
    Pl_String output("written", nullptr, written);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
    if (!Checked(written, pdf, texts)) {
      sink.Report(NotWrittenMessage());
      return {};
    }
    return written;
  } catch (const std::bad_alloc&) {
    sink.Report(NotWrittenMessage());
  } catch (const std::exception&) {
    sink.Report(NotWrittenMessage());
  }
  return {};
}

}  // namespace pdf_worker
