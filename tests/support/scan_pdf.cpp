/*
 * Reads and writes binary PGM images and puts images and text lines together as a PDF of one or
 * more pages. ImagePage and TextLayerPage fill in a ScanPage for the common cases, and a caller
 * may set its other fields afterwards. ScanDocument turns each ScanPage into an optional image
 * stream, a contents stream and a page object, all sharing one font. The catalog and page tree are
 * reserved first and filled in last, once all page numbers are known.
 */
#include "tests/support/scan_pdf.h"

#include <cstdio>

#include "tests/support/pdf_writer.h"

namespace test_support {
namespace {

std::string Number(double value) {
  char text[32];
  // Fixed notation matters, as PDF numbers have no exponent form.
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Makes the one-bit form of an image: gray 128 and above becomes 1, which is white in DeviceGray.
// Each row starts on a new byte, as PDF requires, with the leftmost pixel in the highest bit. A
// row 10 pixels wide takes 2 bytes, and its pixel 9 is bit 0x40 of the second.
std::string PackBits(const ScanImage& image) {
  const int row_bytes = (image.width + 7) / 8;
  std::string packed(static_cast<std::size_t>(row_bytes) * image.height, '\0');
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (static_cast<unsigned char>(image.pixels[static_cast<std::size_t>(y) * image.width + x]) >= 128) {
        packed[static_cast<std::size_t>(y) * row_bytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
      }
    }
  }
  return packed;
}

}  // namespace

std::optional<ScanImage> ParsePgm(const std::string& bytes) {
  int width = 0, height = 0, maxval = 0, offset = 0;
  // %n is not counted in the result, so 3 means that all three numbers were read; `offset` is then
  // the place right after maxval. A header with a "#" comment does not match and gives nothing.
  if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &width, &height, &maxval, &offset) != 3 || maxval != 255 ||
      width <= 0 || height <= 0) {
    return std::nullopt;
  }
  // Exactly one whitespace byte separates maxval from the pixels. It is skipped by hand because
  // whitespace in the scan format would also swallow first pixels that look like spaces. For "P5 2
  // 1 255" and a newline, `offset` is 10 and the pixels start at 11.
  const std::size_t start = static_cast<std::size_t>(offset) + 1;
  const std::size_t size = static_cast<std::size_t>(width) * height;
  // Too few pixels give nothing; bytes after the last pixel are dropped.
  if (bytes.size() < start + size) return std::nullopt;
  return ScanImage{width, height, bytes.substr(start, size)};
}

std::string FormatPgm(const ScanImage& image) {
  return "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n" + image.pixels;
}

ScanPage ImagePage(const ScanImage& image, bool one_bit) {
  ScanPage page;
  page.image = image;
  page.one_bit = one_bit;
  return page;
}

ScanPage TextLayerPage(const std::string& line) {
  ScanPage page;
  // Set outright, since a page without an image has nothing to take its size from.
  page.width_points = 595;
  page.height_points = 842;
  page.text_line = line;
  return page;
}

std::string ScanDocument(const std::vector<ScanPage>& pages, int dpi) {
  PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int page_tree = writer.ReserveObject();
  const int font = writer.AddObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string kids;
  for (const ScanPage& page : pages) {
    double width = page.width_points, height = page.height_points;
    // There are 72 points to an inch: 2480 pixels at 300 dpi are 595.2 points. Each side is worked
    // out on its own, so a page may fix one and leave the other to the image.
    if (page.image && width == 0) width = page.image->width * 72.0 / dpi;
    if (page.image && height == 0) height = page.image->height * 72.0 / dpi;
    std::string resources = "/Font << /F1 " + std::to_string(font) + " 0 R >>";
    std::string content;
    if (page.image) {
      PdfStream image;
      image.dictionary = "/Type /XObject /Subtype /Image /Width " + std::to_string(page.image->width) + " /Height " +
                         std::to_string(page.image->height) + " /ColorSpace /DeviceGray /BitsPerComponent " +
                         (page.one_bit ? "1" : "8");
      image.data = page.one_bit ? PackBits(*page.image) : page.image->pixels;
      image.filter = StreamFilter::kFlate;
      resources += " /XObject << /Im1 " + std::to_string(writer.AddStream(image)) + " 0 R >>";
      // An image is drawn into a square of side 1, so the matrix stretches it to the page's size
      // and moves it to the origin. q and Q keep that matrix away from the text that follows.
      content += "q " + Number(width) + " 0 0 " + Number(height) + " " + Number(page.origin_x) + " " +
                 Number(page.origin_y) + " cm /Im1 Do Q\n";
    }
    if (!page.text_line.empty()) {
      // The baseline starts an inch in from the left and top edges. The line goes into a PDF
      // literal string as it stands, so a backslash or an unpaired parenthesis must come already
      // escaped.
      content += "BT /F1 14 Tf " + Number(page.origin_x + 72) + " " + Number(page.origin_y + height - 72) + " Td (" +
                 page.text_line + ") Tj ET\n";
    }
    PdfStream contents;
    contents.data = content;
    contents.filter = StreamFilter::kFlate;
    const int contents_object = writer.AddStream(contents);
    // How the page is shown: its turn and the part of it shown.
    std::string shown = page.rotate != 0 ? " /Rotate " + std::to_string(page.rotate) : "";
    if (page.crop_left != 0 || page.crop_bottom != 0 || page.crop_right != 0 || page.crop_top != 0) {
      // The crop amounts count inwards from the media box, while /CropBox wants corners: at origin
      // 0 and width 595, a `crop_right` of 50 puts the right edge at 545.
      shown += " /CropBox [" + Number(page.origin_x + page.crop_left) + " " + Number(page.origin_y + page.crop_bottom) +
                " " + Number(page.origin_x + width - page.crop_right) + " " +
                Number(page.origin_y + height - page.crop_top) + "]";
    }
    const int page_object = writer.AddObject("<< /Type /Page /Parent " + std::to_string(page_tree) +
                                             " 0 R /MediaBox [" + Number(page.origin_x) + " " +
                                             Number(page.origin_y) + " " + Number(page.origin_x + width) + " " +
                                             Number(page.origin_y + height) + "]" + shown +
                                             " /Resources << " + resources + " >> /Contents " +
                                             std::to_string(contents_object) + " 0 R >>");
    kids += std::to_string(page_object) + " 0 R ";
  }
  writer.SetObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(page_tree) + " 0 R >>");
  writer.SetObject(page_tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  return writer.Finish(catalog);
}

}  // namespace test_support
