#include "pdf_worker/recognised_pages.h"

#include <cmath>
#include <cstring>
#include <new>

#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include "encoding/sha256.h"
#include "extract/pdf_text_profile.h"
#include "pdf_worker/page_entries.h"

namespace pdf_worker {
namespace {

// The matrix from the unit square of the page as it is shown (rendered:
// its /Rotate applied, (0,0) its bottom left corner as shown) to the page's
// default user space, where `crop` is its crop box, not turned. /Rotate
// turns the page clockwise for showing; this undoes it.
std::array<double, 6> ShownPagePlacement(const poppler::rectf& crop, poppler::page::orientation_enum shown) {
  const double x = crop.x(), y = crop.y(), w = crop.width(), h = crop.height();
  switch (shown) {
    // Shown turned by 90: its top left corner is the crop box's bottom left.
    case poppler::page::landscape: return {0, h, -w, 0, x + w, y};
    case poppler::page::upside_down: return {-w, 0, 0, -h, x + w, y + h};
    // Shown turned by 270: its top left corner is the crop box's top right.
    case poppler::page::seascape: return {0, -h, w, 0, x, y + h};
    default: return {w, 0, 0, h, x, y};
  }
}

}  // namespace

std::optional<GrayImage> RenderedPage(const poppler::page& page, int dpi) {
  const poppler::rectf box = page.page_rect(poppler::crop_box);
  if (!FitsImageBounds(box.width(), box.height(), dpi)) return std::nullopt;
  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  const poppler::image image = renderer.render_page(&page, dpi, dpi);
  if (!image.is_valid() || image.format() != poppler::image::format_gray8 || image.width() <= 0 ||
      image.height() <= 0 || !FitsImageBounds(image.width() * 72.0 / dpi, image.height() * 72.0 / dpi, dpi)) {
    return std::nullopt;
  }
  GrayImage gray;
  gray.width = image.width();
  gray.height = image.height();
  gray.bytes_per_row = image.bytes_per_row();
  const std::size_t bytes = static_cast<std::size_t>(gray.bytes_per_row) * gray.height;
  gray.pixels.resize(bytes);
  std::memcpy(gray.pixels.data(), image.const_data(), bytes);
  return gray;
}

std::optional<PageImage> ImageOfPage(PageImages& images, const poppler::page& page, int index) {
  bool oversized = false;
  if (std::optional<PageImages::Scan> scan = images.ScannedImage(index, &oversized)) {
    return PageImage{std::move(scan->image), scan->dpi, scan->placement, false};
  }
  if (oversized) return std::nullopt;
  std::optional<GrayImage> rendered = RenderedPage(page, kRecognitionResolution);
  if (!rendered) return std::nullopt;
  return PageImage{std::move(*rendered), kRecognitionResolution,
                   ShownPagePlacement(page.page_rect(poppler::crop_box), page.orientation()), true};
}


bool FitsImageBounds(double width_points, double height_points, int dpi) {
  if (!(width_points > 0) || !(height_points > 0)) return false;
  const double width = std::ceil(width_points * dpi / 72.0);
  const double height = std::ceil(height_points * dpi / 72.0);
  return width <= kMostPixelsAcross && height <= kMostPixelsAcross &&
         width * height <= static_cast<double>(kMostImageBytes);
}

RecognisedPages::RecognisedPages(std::span<const unsigned char> document, files::OcrCache* cache,
                                 extract::MessageSink& sink, std::uint32_t document_seconds,
                                 std::function<void(std::uint32_t, std::uint32_t)> report)
    : document_(document), cache_(cache), sink_(sink), report_(std::move(report)), document_bound_(document_seconds) {}

bool RecognisedPages::ReadsPage(int) {
  if (!document_time_spent_ && document_bound_.Spent()) {
    document_time_spent_ = true;
    page_lost_ = true;
    sink_.Report(extract::PdfAbortedMessage());
  }
  return !document_time_spent_;
}

void RecognisedPages::DocumentOpened(int pages) {
  opened_ = true;
  page_count_ = pages > 0 ? static_cast<std::uint32_t>(pages) : 0;
  report_(0, page_count_);
}

void RecognisedPages::PageDone(int) { report_(++pages_done_, page_count_); }

std::string RecognisedPages::Key(int index) {
  if (!document_hash_) document_hash_ = encoding::Sha256Hex(document_);
  return PageEntryKey(*document_hash_, index);
}

std::string RecognisedPages::TextOfPageWithoutText(const poppler::page& page, int index) {
  const std::string page_key = cache_ ? Key(index) : std::string();
  if (cache_) {
    if (std::optional<std::string> text = cache_->Find(page_key)) return *text;
  }
  Recognizer* recognizer = LoadedRecognizer();
  if (!recognizer || !recognizer->Ready()) {
    page_lost_ = true;
    if (!data_missing_reported_) sink_.Report(extract::OcrDataMissingMessage());
    data_missing_reported_ = true;
    return {};
  }
  PageReading reading;
  std::string words_key;
  try {
    if (!images_) images_.emplace(document_);
    // None: skipped (an oversized scan before its image is decoded).
    const std::optional<PageImage> image = ImageOfPage(*images_, page, index);
    if (!image) return {};
    reading = recognizer->Recognize(image->image, image->dpi);
    if (cache_) words_key = WordsEntryKey(page_key, image->image, image->dpi, image->rendered);
  } catch (const std::bad_alloc&) {
    // Beyond this process's memory bound: the page gives no text, the
    // document goes on.
    page_lost_ = true;
    return {};
  }
  if (cache_) {
    // The words too, so that making the document searchable later
    // recognises nothing again.
    KeepReading(*cache_, page_key, words_key, reading);
  }
  return std::move(reading.text);
}

}  // namespace pdf_worker
