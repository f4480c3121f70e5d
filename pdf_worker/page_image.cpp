#include "pdf_worker/page_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <GfxState.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>

#include "pdf_worker/recognised_pages.h"

namespace pdf_worker {
namespace {

bool PastImageBounds(int width, int height) {
  return width > kMostPixelsAcross || height > kMostPixelsAcross ||
         std::int64_t{width} * height > kMostImageBytes;
}

// Looks at what drawing a page draws, and keeps its one image. Images are
// decoded here only when this one is kept, so an image past the bounds is
// only noted, never decoded.
class ImageTaker : public OutputDev {
 public:
  // `keep`: whether the page may be taken as its image at all (false: only
  // look at the bounds).
  explicit ImageTaker(bool keep) : keep_(keep) {}

  bool upsideDown() override { return true; }
  void startPage(int, GfxState* state, XRef*) override {
    const double* base = state->getCTM();
    std::copy(base, base + 6, base_.begin());
  }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }
  bool useTilingPatternFill() override { return true; }
  bool useShadedFills(int) override { return true; }

  void stroke(GfxState*) override { other_ = true; }
  void fill(GfxState*) override { other_ = true; }
  void eoFill(GfxState*) override { other_ = true; }
  bool tilingPatternFill(GfxState*, Gfx*, Catalog*, GfxTilingPattern*, const double*, int, int, int, int, double,
                         double) override {
    return other_ = true;
  }
  bool functionShadedFill(GfxState*, GfxFunctionShading*) override { return other_ = true; }
  bool axialShadedFill(GfxState*, GfxAxialShading*, double, double) override { return other_ = true; }
  bool radialShadedFill(GfxState*, GfxRadialShading*, double, double) override { return other_ = true; }
  bool gouraudTriangleShadedFill(GfxState*, GfxGouraudTriangleShading*) override { return other_ = true; }
  void drawChar(GfxState*, double, double, double, double, double, double, CharCode, int, const Unicode*,
                int) override {
    other_ = true;
  }
  void drawImageMask(GfxState*, Object*, Stream*, int width, int height, bool, bool, bool) override {
    Other(width, height);
  }
  void drawMaskedImage(GfxState*, Object*, Stream*, int width, int height, GfxImageColorMap*, bool, Stream*,
                       int mask_width, int mask_height, bool, bool) override {
    Other(width, height);
    Other(mask_width, mask_height);
  }
  void drawSoftMaskedImage(GfxState*, Object*, Stream*, int width, int height, GfxImageColorMap*, bool, Stream*,
                           int mask_width, int mask_height, GfxImageColorMap*, bool) override {
    Other(width, height);
    Other(mask_width, mask_height);
  }

  void drawImage(GfxState* state, Object*, Stream* stream, int width, int height, GfxImageColorMap* colors, bool,
                 const int*, bool) override {
    if (PastImageBounds(width, height)) oversized_ = true;
    if (!keep_ || ++images_ > 1 || other_ || !colors || !colors->isOk()) return;
    // With the device upside down, an upright image goes from its top row
    // at the top: [w 0 0 -h x y] in device space.
    const double* ctm = state->getCTM();
    if (ctm[1] != 0 || ctm[2] != 0 || !(ctm[0] > 0) || !(ctm[3] < 0)) return;
    const std::int64_t pixels = std::int64_t{width} * height;
    if (width <= 0 || height <= 0 || oversized_) return;
    std::copy(ctm, ctm + 6, image_ctm_.begin());
    placed_width_ = ctm[0];
    placed_height_ = -ctm[3];
    GrayImage image;
    image.width = width;
    image.height = height;
    image.bytes_per_row = width;
    image.pixels.assign(static_cast<std::size_t>(pixels), 255);
    ImageStream rows(stream, width, colors->getNumPixelComps(), colors->getBits());
    rows.reset();
    const int components = colors->getNumPixelComps();
    // One component (gray, one bit, an indexed palette): every pixel value
    // looked up in a table made once, not converted one by one.
    unsigned char gray_of[256];
    const bool table = components == 1 && colors->getBits() <= 8;
    if (table) {
      for (int value = 0; value < (1 << colors->getBits()); ++value) {
        const unsigned char pixel = static_cast<unsigned char>(value);
        GfxGray gray;
        colors->getGray(&pixel, &gray);
        gray_of[value] = colToByte(gray);
      }
    }
    for (int y = 0; y < height; ++y) {
      unsigned char* row = rows.getLine();
      if (!row) break;  // a cut-off image: the rest stays white
      unsigned char* out = image.pixels.data() + static_cast<std::size_t>(y) * width;
      if (table) {
        for (int x = 0; x < width; ++x) out[x] = gray_of[row[x]];
        continue;
      }
      for (int x = 0; x < width; ++x) {
        GfxGray gray;
        colors->getGray(row + static_cast<std::size_t>(x) * components, &gray);
        out[x] = colToByte(gray);
      }
    }
    rows.close();
    image_ = std::move(image);
  }

  bool single() const { return images_ == 1 && !other_ && image_.has_value(); }
  bool oversized() const { return oversized_; }
  std::optional<GrayImage>& image() { return image_; }
  double placed_width() const { return placed_width_; }
  double placed_height() const { return placed_height_; }
  // The image's unit square in default user space: the image's matrix
  // (to device space) followed by the inverse of the page's base matrix.
  std::array<double, 6> Placement() const {
    const std::array<double, 6>& b = base_;
    const double det = b[0] * b[3] - b[1] * b[2];
    if (det == 0) return {};
    const std::array<double, 6> inverse = {b[3] / det, -b[1] / det, -b[2] / det, b[0] / det,
                                           (b[2] * b[5] - b[3] * b[4]) / det, (b[1] * b[4] - b[0] * b[5]) / det};
    const std::array<double, 6>& m = image_ctm_;
    const std::array<double, 6>& n = inverse;
    return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3], m[2] * n[0] + m[3] * n[2],
            m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
  }

 private:
  // Anything drawn but the one image; an image declared past the bounds.
  void Other(int width, int height) {
    other_ = true;
    if (PastImageBounds(width, height)) oversized_ = true;
  }

  const bool keep_;
  int images_ = 0;
  bool other_ = false;
  bool oversized_ = false;
  std::optional<GrayImage> image_;
  double placed_width_ = 0;
  double placed_height_ = 0;
  std::array<double, 6> base_{1, 0, 0, 1, 0, 0};
  std::array<double, 6> image_ctm_{};
};

}  // namespace

PageImages::PageImages(std::span<const unsigned char> document) {
  auto* stream = new MemStream(reinterpret_cast<const char*>(document.data()), 0,
                               static_cast<Goffset>(document.size()), Object(objNull));
  document_ = std::make_unique<PDFDoc>(stream);
}

PageImages::~PageImages() = default;

std::optional<PageImages::Scan> PageImages::ScannedImage(int index, bool* oversized) {
  if (oversized) *oversized = false;
  if (!document_->isOk() || index < 0 || index >= document_->getNumPages()) return std::nullopt;
  Page* page = document_->getPage(index + 1);
  if (!page) return std::nullopt;
  const double page_width = page->getCropWidth(), page_height = page->getCropHeight();
  if (!(page_width > 0) || !(page_height > 0)) return std::nullopt;
  ImageTaker taker(page->getRotate() % 360 == 0);
  // At 72 dpi device space is the page's own units.
  document_->displayPage(&taker, index + 1, 72, 72, 0, false, true, false);
  if (oversized) *oversized = taker.oversized();
  if (!taker.single()) return std::nullopt;
  if (taker.placed_width() * taker.placed_height() < 0.9 * page_width * page_height) return std::nullopt;
  GrayImage& image = *taker.image();
  const double dpi_across = image.width * 72.0 / taker.placed_width();
  const double dpi_down = image.height * 72.0 / taker.placed_height();
  const double dpi = std::min(dpi_across, dpi_down);
  if (dpi < kLowestDpi || std::max(dpi_across, dpi_down) > kHighestDpi) return std::nullopt;
  return Scan{std::move(image), static_cast<int>(std::lround(dpi)), taker.Placement()};
}

}  // namespace pdf_worker
