// The pages without a text layer of one PROFILE_OCR document, as the worker
// reads them: each page's text from the cache when it is there, else from
// its image, recognised (pdf_worker/page_recognizer.h), and then kept in the
// cache with the page's words (pdf_worker/page_entries.h); the progress
// reported after every page. Before each page the
// document's time is looked at (pdf_worker/document_bound.h):
// once the document's seconds are spent, no further page is read, and the
// document keeps the text so far with extract::PdfAbortedMessage(), once.
//
// The image of a page is its one scanned image as the PDF stores it, where
// the page is one (pdf_worker/page_image.h), else the page rendered through
// poppler at 300 dpi in gray. A page whose image would be wider or higher than kMostPixelsAcross,
// or hold more than kMostImageBytes, is skipped: it gives no text and no
// message; so is a page that draws an image declared that large (whatever
// the page's size), before the image is decoded. With the language data missing (or the recognition module),
// every such page gives no text and the document OcrDataMissingMessage(),
// once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "extract/extract.h"
#include "ocr_cache/ocr_cache.h"
#include "pdf_worker/document_bound.h"
#include "pdf_worker/page_image.h"
#include "pdf_worker/recognition.h"
#include "pdf_worker/pdf_text_reader.h"

namespace pdf_worker {

inline constexpr std::int64_t kMostPixelsAcross = 20000;
inline constexpr std::int64_t kMostImageBytes = 400'000'000;

// Whether a page of `width_points` x `height_points` can be rendered at
// `dpi` within the bounds above.
bool FitsImageBounds(double width_points, double height_points, int dpi);

// The page rendered in gray at `dpi`, upright as it is shown (its /Rotate
// applied); nothing when it is beyond the bounds or poppler cannot render it.
std::optional<GrayImage> RenderedPage(const poppler::page& page, int dpi);

// The image a page is recognised from: its scanned image as stored when it
// has one, else the page rendered as it is shown at kRecognitionResolution;
// none when that image would be beyond the bounds above (or the page cannot
// be rendered). The recognition row and the text layer both take it, so
// that the words one of them keeps in the cache the other finds.
struct PageImage {
  GrayImage image;
  int dpi = 0;
  // The matrix from the image's unit square (0,0 its bottom left corner)
  // to the page's default user space.
  std::array<double, 6> placement{};
  bool rendered = false;  // else the page's scanned image
};
std::optional<PageImage> ImageOfPage(PageImages& images, const poppler::page& page, int index);

class RecognisedPages : public PageHandler {
 public:
  // `cache` may be null (no cache). `report` sends one progress frame.
  // `document_seconds` counts from now; 0: no bound.
  RecognisedPages(std::span<const unsigned char> document, files::OcrCache* cache, extract::MessageSink& sink,
                  std::uint32_t document_seconds, std::function<void(std::uint32_t done, std::uint32_t count)> report);

  void DocumentOpened(int pages) override;
  bool ReadsPage(int index) override;
  std::string TextOfPageWithoutText(const poppler::page& page, int index) override;
  void PageDone(int index) override;

  // Whether the reading was the document's whole one, as it would be again:
  // poppler opened the document, and no page was lost to the document's
  // time, to memory or to missing language data (the engine keeps such a
  // reading whole, extract/pdf_worker_protocol.h).
  bool Complete() const { return opened_ && !page_lost_; }

 private:
  std::string Key(int index);

  std::span<const unsigned char> document_;
  files::OcrCache* cache_;
  extract::MessageSink& sink_;
  std::function<void(std::uint32_t, std::uint32_t)> report_;
  DocumentBound document_bound_;
  bool document_time_spent_ = false;
  std::uint32_t page_count_ = 0;
  std::uint32_t pages_done_ = 0;
  std::optional<std::string> document_hash_;
  std::optional<PageImages> images_;  // parsed at the first page recognised
  bool data_missing_reported_ = false;
  bool opened_ = false;
  bool page_lost_ = false;
};

}  // namespace pdf_worker
