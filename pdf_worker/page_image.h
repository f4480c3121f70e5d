// The image of a page that is one scanned image, taken as it is stored in
// the PDF (through poppler's core, which decodes every image filter of PDF:
// Flate, DCT, CCITT fax, JBIG2, JPX), rather than rendered.
//
// A page counts as one scanned image when drawing it draws exactly one image
// and nothing else (no text, no path, no masked image), that image covers at
// least nine tenths of the page, stands upright (no turn or mirror on the
// way to the page, and no /Rotate on the page), has a resolution on the page
// between kLowestDpi and kHighestDpi in both directions, and fits the image
// bounds (pdf_worker/recognised_pages.h). Any other page is rendered
// instead: a smaller or larger resolution reads better resampled to 300 dpi
// (a scan of 200 dpi, or fax fine, reads better as it is than resampled).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "pdf_worker/recognition.h"

class PDFDoc;

namespace pdf_worker {

class PageImages {
 public:
  static constexpr int kLowestDpi = 150;
  static constexpr int kHighestDpi = 600;

  // Parses `document` (read in place; it must outlive this object) with
  // poppler's core. poppler's global state must be set up, as it is while a
  // poppler-cpp document is open.
  explicit PageImages(std::span<const unsigned char> document);
  ~PageImages();
  PageImages(const PageImages&) = delete;
  PageImages& operator=(const PageImages&) = delete;

  struct Scan {
    GrayImage image;
    int dpi = 0;  // the image's resolution on the page (the smaller of the two)
    // Where the image is drawn: the matrix [a b c d e f] from the image's
    // unit square (0,0 its bottom left corner) to the page's default user
    // space, as the page's content places it.
    std::array<double, 6> placement{};
  };

  // The page `index` (from 0) as its one scanned image; nothing when it is
  // not one (see above). `oversized` (may be null) tells whether the page
  // draws an image declared past the image bounds: such a page is not to be
  // rendered either, since rendering would decode that image.
  std::optional<Scan> ScannedImage(int index, bool* oversized = nullptr);

 private:
  std::unique_ptr<PDFDoc> document_;
};

}  // namespace pdf_worker
