// Writes a folder of scanned-like documents for the command-line benchmark:
// each a real one-page PDF (proper xref) with a page image of about 1 MB of
// uncompressed grey pixels and an invisible text layer of a few KB in the
// TX series form that profile 0 reads: an uncompressed content stream
// beginning "stream\nBT" with one hex string per line and a Tc after it.
// The font is the standard Helvetica, so that other PDF readers take the hex
// strings as text too.
//
// With --flate the documents are of the form that the compressed-stream
// profiles (2 and 3) read, about 1 MB each: four pages, each with a raw
// image of 256 KB (/DCTDecode), a bilevel page image of 1728 x 2200 pixels
// compressed with Flate (475 KB inflated) and the same text layer as a
// compressed content stream.
//
//   make_documents [--flate] FOLDER COUNT [IMAGE_BYTES]
//
// Document i (from 1) holds the line "Invoice number i"; the last one alone
// also holds "ZEPHYRQUARTZ", a word for searches that hit only at the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/pdf_writer.h"

namespace {

using test_support::HexDigits;
using test_support::PdfWriter;
using test_support::PdfStream;
using test_support::StreamFilter;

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

std::string TextLayer(int number, bool last) {
  static const char* const kWords[] = {"scanned", "page", "delivery", "amount", "total", "customer",
                                       "address", "order", "payment", "date", "remarks", "quantity"};
  std::string stream = "BT\n3 Tr\n/F1 10 Tf\n72 800 Td\n";
  auto line = [&](const std::string& text) { stream += "<" + HexDigits(text) + "> Tj\n0 Tc\n0 -12 Td\n"; };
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

std::string Document(int number, bool last, std::size_t image_bytes) {
  PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int pages = writer.ReserveObject();
  const std::size_t side = 1024;
  PdfStream image;
  image.dictionary = "/Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
                     std::to_string(image_bytes / side) + " /ColorSpace /DeviceGray /BitsPerComponent 8";
  image.data = ImageBytes(side * (image_bytes / side), static_cast<std::uint32_t>(number));
  const int image_object = writer.AddStream(image);
  const int font = writer.AddObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  PdfStream draw;
  draw.data = "q 595 0 0 842 0 0 cm /Im1 Do Q";
  const int draw_object = writer.AddStream(draw);
  PdfStream text;
  text.data = TextLayer(number, last);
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

// A 1-bit page: white with short black runs, the kind of data that Flate
// packs about twentyfold.
std::string BilevelPage(std::uint64_t seed) {
  std::string pixels(216 * 2200, '\0');
  for (char& byte : pixels) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    if ((seed >> 58) == 0) byte = static_cast<char>(seed >> 40);
  }
  return pixels;
}

std::string FlateDocument(int number, bool last) {
  PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int pages = writer.ReserveObject();
  const int font = writer.AddObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string kids;
  constexpr int kPages = 4;
  for (int page_number = 0; page_number < kPages; ++page_number) {
    const auto seed = static_cast<std::uint32_t>(number * kPages + page_number);
    PdfStream photo;
    photo.dictionary = "/Type /XObject /Subtype /Image /Width 512 /Height 512 /ColorSpace /DeviceGray "
                       "/BitsPerComponent 8";
    photo.data = ImageBytes(256 * 1024, seed);
    photo.extra_filters = "/DCTDecode";
    const int photo_object = writer.AddStream(photo);
    PdfStream bilevel;
    bilevel.dictionary = "/Type /XObject /Subtype /Image /Width 1728 /Height 2200 /ColorSpace /DeviceGray "
                         "/BitsPerComponent 1";
    bilevel.data = BilevelPage(seed);
    bilevel.filter = StreamFilter::kFlate;
    const int bilevel_object = writer.AddStream(bilevel);
    PdfStream draw;
    draw.data = "q 595 0 0 842 0 0 cm /Im1 Do Q q 595 0 0 842 0 0 cm /Im2 Do Q";
    draw.filter = StreamFilter::kFlate;
    const int draw_object = writer.AddStream(draw);
    PdfStream text;
    text.data = TextLayer(number, last && page_number == kPages - 1);
    text.filter = StreamFilter::kFlate;
    const int text_object = writer.AddStream(text);
    const int page = writer.AddObject(
        "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
        std::to_string(font) + " 0 R >> /XObject << /Im1 " + std::to_string(photo_object) + " 0 R /Im2 " +
        std::to_string(bilevel_object) + " 0 R >> >> /Contents [" + std::to_string(draw_object) + " 0 R " +
        std::to_string(text_object) + " 0 R] >>");
    kids += std::to_string(page) + " 0 R ";
  }
  writer.SetObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  writer.SetObject(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  return writer.Finish(catalog);
}

}  // namespace

int main(int argc, char** argv) {
  const bool flate = argc > 1 && std::strcmp(argv[1], "--flate") == 0;
  if (flate) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_documents [--flate] FOLDER COUNT [IMAGE_BYTES]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int count = std::atoi(argv[2]);
  const std::size_t image_bytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1024 * 1024;
  for (int number = 1; number <= count; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "/doc_%04d.pdf", number);
    std::ofstream out(folder + name, std::ios::binary);
    const std::string bytes =
        flate ? FlateDocument(number, number == count) : Document(number, number == count, image_bytes);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
