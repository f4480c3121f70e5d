// Writes a folder of scanned-like documents for the command-line benchmarks:
// each a real PDF (proper xref) with, on every page, an image of uncompressed
// grey pixels (about 1 MB unless told) and an invisible text layer of a few
// KB.
//
//   make_documents [--family FAMILY] [--pages N] [--scan flate|mrc] FOLDER COUNT [IMAGE_BYTES]
//
// With --scan the pages are scanned pages as scanners compress them, A4 at
// 200 dpi (1654 x 2339 pixels):
//   flate  one grey image, lines of dark glyphs on white paper with a little
//          noise, Flate-compressed (3.9 MB inflated, far larger than the
//          output area of the compressed-stream profiles)
//   mrc    what the scanners' high-compression mode writes: the text of the
//          page as a clean grey mask, Flate-compressed (3.9 MB inflated, no
//          noise), over the page's background as JPEG data (/DCTDecode,
//          entropy-coded bytes) of IMAGE_BYTES to twice that, by document
// Without it each page has IMAGE_BYTES of uncompressed grey.
//
// Without --family the text layer is in the TX series form that profile 0
// reads (an uncompressed content stream beginning "stream\nBT", one hex
// string per line and a Tc after it) in the standard Helvetica, one page a
// document. With --family the layer is in that device family's own form,
// written through a Japanese CID font over Adobe-Japan1 with the CP932
// character map (90ms-RKSJ-H, or 90ms-RKSJ-V for rksj), complete enough that
// any PDF reader maps it back to Unicode, so that the general text row and
// other readers see the same words; the lines mix ASCII and double-byte
// characters:
//   tx        uncompressed "stream\nBT", hex strings, "0 Tc"   (profile 0)
//   rksj      literal CP932 strings after the font /90ms-RKSJ-V (profile 1)
//   stratos   Flate-compressed, hex strings after "1 16 0Tc"   (profile 2)
//   paperline Flate-compressed, hex strings after "0 Tc"       (profile 3)
//   harvel    hex strings after CR LF TAB                      (profile 4)
//
// Document i (from 1) holds the line "Invoice number i" on its first page
// (on its last in the rksj layout, whose profile keeps the last text stream
// only); the last document alone also holds "ZEPHYRQUARTZ" there, a word for
// searches that hit only at the end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/pdf_writer.h"

namespace {

using test_support::HexDigits;
using test_support::PdfStream;
using test_support::PdfWriter;

// Pixels that compress badly and hold nothing a text scanner looks for.
std::string ImageBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

enum class Scan { kRaw, kFlate, kMrc };
Scan g_scan = Scan::kRaw;

// A scanned page in grey: white paper, a few pixels of noise, and lines of
// glyphs (strokes with soft edges) down the page, different for every page.
std::string ScannedPage(std::uint32_t seed, std::size_t width, std::size_t height, bool noise) {
  std::string pixels(width * height, static_cast<char>(0xFF));
  std::uint32_t state = seed * 2654435761u + 7;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (std::size_t i = 0; noise && i < pixels.size(); i += 1 + next() % 97) pixels[i] = static_cast<char>(0xF0 + next() % 16);
  const std::size_t margin = 150;
  for (std::size_t top = 200; top + 40 < height - 200; top += 56 + next() % 8) {
    const std::size_t line_end = width - margin - next() % 600;
    for (std::size_t left = margin; left + 30 < line_end; left += 30 + (next() % 9 == 0 ? 28 : 0)) {
      const std::uint32_t strokes = next();
      for (int stroke = 0; stroke < 6; ++stroke) {
        if (((strokes >> stroke) & 1) == 0) continue;
        const bool across = stroke < 3;
        const std::size_t at = 4 + (stroke % 3) * 11;
        for (std::size_t along = 2; along < 26; ++along) {
          for (int thick = -2; thick <= 2; ++thick) {
            const std::size_t x = left + (across ? along : at + thick);
            const std::size_t y = top + (across ? at * 34 / 26 + thick : along * 34 / 26);
            const int ink = thick == 0 ? 24 : (thick == 1 || thick == -1) ? 70 : 170;
            char& pixel = pixels[y * width + x];
            pixel = static_cast<char>(std::min<int>(static_cast<unsigned char>(pixel), ink + static_cast<int>(next() % 12)));
          }
        }
      }
    }
  }
  return pixels;
}

// JPEG data as a scanner writes it: the start of image, a JFIF segment,
// entropy-coded bytes (every 0xFF stuffed with a zero) and the end of image.
std::string JpegBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes = "\xFF\xD8\xFF\xE0";
  bytes += std::string("\x00\x10JFIF\x00\x01\x01\x01\x00\xC8\x00\xC8\x00\x00", 16);
  for (char byte : ImageBytes(size, seed)) {
    bytes += byte;
    if (byte == static_cast<char>(0xFF)) bytes += '\0';
  }
  return bytes + "\xFF\xD9";
}

constexpr std::size_t kScanWidth = 1654;
constexpr std::size_t kScanHeight = 2339;

PdfStream GreyImage(std::size_t width, std::size_t height) {
  PdfStream image;
  image.dictionary = "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                     std::to_string(height) + " /ColorSpace /DeviceGray /BitsPerComponent 8";
  return image;
}

// The page's Flate image: the noisy scan, or the clean mask of --scan mrc.
PdfStream ScannedImage(int number) {
  PdfStream image = GreyImage(kScanWidth, kScanHeight);
  image.data = ScannedPage(static_cast<std::uint32_t>(number), kScanWidth, kScanHeight, g_scan == Scan::kFlate);
  image.filter = test_support::StreamFilter::kFlate;
  return image;
}

// The background of --scan mrc: IMAGE_BYTES to twice that, in eighths.
PdfStream Background(int number, std::size_t image_bytes) {
  PdfStream image = GreyImage(kScanWidth, kScanHeight);
  image.data = JpegBytes(image_bytes + image_bytes * static_cast<std::size_t>(number % 9) / 8,
                         static_cast<std::uint32_t>(number));
  image.extra_filters = "/DCTDecode";
  return image;
}

PdfStream Image(int number, std::size_t image_bytes) {
  if (g_scan != Scan::kRaw) return ScannedImage(number);
  const std::size_t side = 1024;
  const std::size_t rows = image_bytes / side > 0 ? image_bytes / side : 1;
  PdfStream image;
  image.dictionary = "/Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
                     std::to_string(rows) + " /ColorSpace /DeviceGray /BitsPerComponent 8";
  image.data = ImageBytes(side * rows, static_cast<std::uint32_t>(number));
  return image;
}

// ---- the TX form in Helvetica ---------------------------------------------

std::string HelveticaTextLayer(int number, bool last) {
  static const char* const kWords[] = {"scanned", "page", "delivery", "amount", "total", "customer",
                                       "address", "order", "payment", "date", "remarks", "quantity"};
  std::string stream = "BT\n3 Tr\n/F1 10 Tf\n72 800 Td\n";
  auto line = [&](const std::string& text) {
    stream += '<';
    stream += HexDigits(text);
    stream += "> Tj\n0 Tc\n0 -12 Td\n";
  };
  line("Invoice number " + std::to_string(number));
  for (int row = 0; row < 50; ++row) {
    std::string text;
    for (int word = 0; word < 6; ++word) {
      text += kWords[(number * 7 + row * 5 + word * 3) % 12];
      text += ' ';
    }
    line(text + std::to_string(row));
  }
  if (last) line("ZEPHYRQUARTZ");
  return stream + "ET";
}

std::string HelveticaDocument(int number, bool last, std::size_t image_bytes) {
  PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int pages = writer.ReserveObject();
  const int image_object = writer.AddStream(Image(number, image_bytes));
  const int font = writer.AddObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  PdfStream draw;
  draw.data = "q 595 0 0 842 0 0 cm /Im1 Do Q";
  const int draw_object = writer.AddStream(draw);
  PdfStream text;
  text.data = HelveticaTextLayer(number, last);
  const int text_object = writer.AddStream(text);
  const int page = writer.AddObject("<< /Type /Page /Parent " + std::to_string(pages) +
                                    " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
                                    std::to_string(font) + " 0 R >> /XObject << /Im1 " +
                                    std::to_string(image_object) + " 0 R >> >> /Contents [" +
                                    std::to_string(draw_object) + " 0 R " + std::to_string(text_object) +
                                    " 0 R] >>");
  writer.SetObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  writer.SetObject(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  return writer.Finish(catalog);
}

// ---- the device families' forms in a Japanese font ------------------------

enum class Family { kTx, kRksj, kStratos, kPaperline, kHarvel };

bool ParseFamily(const char* name, Family& family) {
  const struct {
    const char* name;
    Family family;
  } names[] = {{"tx", Family::kTx},
               {"rksj", Family::kRksj},
               {"stratos", Family::kStratos},
               {"paperline", Family::kPaperline},
               {"harvel", Family::kHarvel}};
  for (const auto& entry : names) {
    if (std::strcmp(name, entry.name) == 0) {
      family = entry.family;
      return true;
    }
  }
  return false;
}

// The lines of one page, CP932; the marked page holds the lines that name
// and find the document.
std::vector<std::string> PageLines(int number, int page, bool marked, bool last) {
  static const char* const kWords[] = {"請求書", "御中", "株式会社", "合計", "金額", "納品書",
                                       "数量", "単価", "備考", "お支払い", "東京都", "様"};
  std::vector<std::string> lines;
  if (marked) lines.push_back("Invoice number " + std::to_string(number));
  for (int row = 0; row < 30; ++row) {
    std::string text;
    for (int word = 0; word < 5; ++word) {
      text += kWords[(number * 7 + page * 3 + row * 5 + word * 3) % 12];
      text += ' ';
    }
    lines.push_back(encoding::Sjis(text) + std::to_string(page * 100 + row) + " JPY");
  }
  if (marked && last) lines.push_back("ZEPHYRQUARTZ");
  return lines;
}

std::string Hex(const std::string& cp932) {
  std::string hex = "<";
  hex += HexDigits(cp932);
  return hex += '>';
}

// A literal string: the bytes that would end it or escape in it escaped.
std::string Literal(const std::string& cp932) {
  std::string out = "(";
  for (char byte : cp932) {
    if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
    out += byte;
  }
  return out + ")";
}

PdfStream FamilyTextLayer(Family family, const std::vector<std::string>& lines) {
  PdfStream layer;
  std::string& text = layer.data;
  switch (family) {
    case Family::kTx:
      text = "BT\n3 Tr\n/F1 10.5 Tf\n";
      for (std::size_t i = 0; i < lines.size(); ++i) {
        text += "1 0 0 1 72 " + std::to_string(800 - 14 * i) + " Tm\n" + Hex(lines[i]) + " Tj\n0 Tc\n";
      }
      text += "ET";
      break;
    case Family::kRksj:
      text = "BT\n3 Tr\n/F1 10.5 Tf\n";
      for (std::size_t i = 0; i < lines.size(); ++i) {
        text += "1 0 0 1 " + std::to_string(560 - 14 * i) + " 800 Tm\n" + Literal(lines[i]) + " Tj\n";
      }
      text += "ET";
      break;
    case Family::kStratos:
    case Family::kPaperline:
      text = "BT\n3 Tr\n/F1 10.5 Tf\n";
      for (std::size_t i = 0; i < lines.size(); ++i) {
        text += std::string(family == Family::kStratos ? "1 16 0Tc\n" : "0 Tc\n") + "1 0 0 1 72 " +
                std::to_string(800 - 14 * i) + " Tm\n" + Hex(lines[i]) + " Tj\n";
      }
      text += "ET\n";
      layer.filter = test_support::StreamFilter::kFlate;
      break;
    case Family::kHarvel:
      text = "BT\r\n3 Tr\r\n/F1 9 Tf";
      for (std::size_t i = 0; i < lines.size(); ++i) {
        text += "\r\n1 0 0 1 72 " + std::to_string(800 - 14 * i) + " Tm\r\n\t" + Hex(lines[i]) + " Tj";
      }
      text += "\r\nET";
      break;
  }
  return layer;
}

std::string FamilyDocument(Family family, int number, bool last, int page_count, std::size_t image_bytes) {
  PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int page_tree = writer.ReserveObject();
  const int descriptor = writer.AddObject(
      "<< /Type /FontDescriptor /FontName /HeiseiMin-W3 /Flags 6 /FontBBox [0 -141 1000 859]"
      " /ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 709 /StemV 93 >>");
  const int cid_font = writer.AddObject(
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiMin-W3"
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>"
      " /FontDescriptor " +
      std::to_string(descriptor) + " 0 R /W [1 632 500] >>");
  const std::string font_body = std::string("<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiMin-W3 /Encoding ") +
                                (family == Family::kRksj ? "/90ms-RKSJ-V" : "/90ms-RKSJ-H") +
                                " /DescendantFonts [" + std::to_string(cid_font) + " 0 R] >>";
  const bool mrc = g_scan == Scan::kMrc;
  PdfStream draw;
  draw.data = mrc ? "q 595 0 0 842 0 0 cm /Im0 Do /Im1 Do Q" : "q 595 0 0 842 0 0 cm /Im1 Do Q";
  std::string kids;
  for (int page = 0; page < page_count; ++page) {
    const std::string background =
        mrc ? "/Im0 " + std::to_string(writer.AddStream(Background(number * 16 + page, image_bytes))) + " 0 R " : "";
    const int image = writer.AddStream(Image(number * 16 + page, image_bytes));
    const int draw_object = writer.AddStream(draw);
    // The font object right before the text, as the scanners write it (the
    // rksj profile takes the stream after its encoding name).
    const int font = writer.AddObject(font_body);
    const bool marked = page == (family == Family::kRksj ? page_count - 1 : 0);
    const int text = writer.AddStream(FamilyTextLayer(family, PageLines(number, page, marked, last)));
    const int page_object = writer.AddObject(
        "<< /Type /Page /Parent " + std::to_string(page_tree) + " 0 R /MediaBox [0 0 595 842]" +
        " /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> /XObject << " + background + "/Im1 " +
        std::to_string(image) + " 0 R >> >> /Contents [" + std::to_string(draw_object) + " 0 R " +
        std::to_string(text) + " 0 R] >>");
    kids += std::to_string(page_object) + " 0 R ";
  }
  writer.SetObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(page_tree) + " 0 R >>");
  writer.SetObject(page_tree,
                   "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count) + " >>");
  return writer.Finish(catalog);
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_documents [--family tx|rksj|stratos|paperline|harvel] [--pages N] [--scan flate|mrc] "
               "FOLDER COUNT "
               "[IMAGE_BYTES]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool with_family = false;
  Family family = Family::kTx;
  int page_count = 1;
  int arg = 1;
  for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
    if (std::strcmp(argv[arg], "--family") == 0) {
      if (!ParseFamily(argv[arg + 1], family)) return Usage();
      with_family = true;
    } else if (std::strcmp(argv[arg], "--scan") == 0) {
      if (std::strcmp(argv[arg + 1], "flate") == 0) {
        g_scan = Scan::kFlate;
      } else if (std::strcmp(argv[arg + 1], "mrc") == 0) {
        g_scan = Scan::kMrc;
      } else {
        return Usage();
      }
    } else if (std::strcmp(argv[arg], "--pages") == 0) {
      page_count = std::atoi(argv[arg + 1]);
      if (page_count < 1) return Usage();
    } else {
      return Usage();
    }
  }
  if (argc - arg < 2) return Usage();
  if (page_count != 1 && !with_family) return Usage();
  const std::string folder = argv[arg];
  const int count = std::atoi(argv[arg + 1]);
  const std::size_t image_bytes = argc - arg > 2 ? std::strtoull(argv[arg + 2], nullptr, 10) : 1024 * 1024;
  for (int number = 1; number <= count; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "/doc_%04d.pdf", number);
    std::ofstream out(folder + name, std::ios::binary);
    const bool last = number == count;
    const std::string bytes = with_family ? FamilyDocument(family, number, last, page_count, image_bytes)
                                          : HelveticaDocument(number, last, image_bytes);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
