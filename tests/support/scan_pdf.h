// Scanned-like documents for the recognition row's tests and benchmark: pages
// that are one image each (gray or one bit, Flate-compressed), and pages with
// a text layer, in one PDF. The images come from tests/scans/make_scan.cpp,
// as binary PGM files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace test_support {

// 8-bit gray, row after row, 0 black.
struct ScanImage {
  int width = 0;
  int height = 0;
  std::string pixels;
};

// A binary PGM (P5, maxval 255); nothing when the bytes are not one.
std::optional<ScanImage> ParsePgm(const std::string& bytes);
std::string FormatPgm(const ScanImage& image);

struct ScanPage {
  // The page's one image, drawn over the whole page; none: no image.
  std::optional<ScanImage> image;
  bool one_bit = false;  // the image stored with one bit per pixel
  // The page's size in points; 0: the image's size at `dpi`.
  double width_points = 0;
  double height_points = 0;
  // A line of text (ASCII, Helvetica) on the page: a text layer.
  std::string text_line;
  // The page's /Rotate (0: none), and its media box's bottom left corner
  // (the page drawn from there).
  int rotate = 0;
  double origin_x = 0;
  double origin_y = 0;
  // A crop box inside the media box by so many points on each side (in the
  // page's own space, before /Rotate); all 0: none.
  double crop_left = 0, crop_bottom = 0, crop_right = 0, crop_top = 0;
};

// A page that is `image` alone, and an A4 page of one line of text.
ScanPage ImagePage(const ScanImage& image, bool one_bit = false);
ScanPage TextLayerPage(const std::string& line);

std::string ScanDocument(const std::vector<ScanPage>& pages, int dpi = 300);

}  // namespace test_support
