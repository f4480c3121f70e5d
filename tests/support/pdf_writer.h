// A small writer of PDF files for tests, fuzz seeds and benchmarks: the
// header, numbered objects, streams (raw or Flate-compressed), the xref table
// and the trailer. It writes what scanners write, not more: no object
// streams, no incremental updates.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// zlib's compress: the zlib format with header and Adler-32 check.
std::string Deflate(std::string_view data, int level = 6);

// Upper-case hex digits of `bytes`, two per byte: "\x90\xBF" gives "90BF".
std::string HexDigits(std::string_view bytes);

enum class StreamFilter { kNone, kFlate };

struct PdfStream {
  std::string dictionary;            // entries without /Length and /Filter, e.g. "/Type /XObject"
  std::string data;                  // the bytes before any compression
  StreamFilter filter = StreamFilter::kNone;
  std::string extra_filters;         // written after /FlateDecode, e.g. "/DCTDecode" for "[...]"
  std::string keyword_line_end = "\n";  // after "stream"; scanners differ: "\n" or "\r\n"
};

class PdfWriter {
 public:
  // Adds "N 0 obj <body> endobj" and returns N (objects are numbered from 1).
  int AddObject(std::string body);
  // Adds a stream object and returns its number.
  int AddStream(const PdfStream& stream);
  // Reserves the next object number for an object added later with SetObject.
  int ReserveObject();
  void SetObject(int number, std::string body);

  // The whole file: header, the objects in number order, xref, trailer with
  // /Root `root`.
  std::string Finish(int root) const;

 private:
  std::vector<std::string> objects_;  // the text between "obj\n" and "\nendobj"
};

// A one-page document: catalog, pages, the image streams, a font whose
// encoding is `font_encoding` (e.g. "/90ms-RKSJ-V"), the `contents` streams and
// the page, in this order.
std::string OnePageDocument(const std::vector<PdfStream>& images,
                            const std::vector<PdfStream>& contents,
                            std::string_view font_encoding = "/Identity-H");

// A one-page document that costs a PDF reader far more than its size: the
// page draws form XObject 1 `calls` times, form 1 draws form 2 `calls` times,
// and so on `depth` forms deep; the last form shows a line of text. With
// depth 5 and 10 calls the line is drawn 100000 times, from a file of under
// 3 KB.
std::string NestedFormsDocument(int depth = 5, int calls = 10);

}  // namespace test_support
