// Writes the seed corpus of the extraction fuzzers: small documents of every
// device family, built with the tests' PDF writer, and bare zlib streams for
// inflate_paths_fuzzer (stored, fixed and dynamic blocks, and the hand-made
// streams that libdeflate takes and zlib refuses), into the folder given as
// the only argument. scripts/fuzz.sh builds and runs it; the files stay out
// of git.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/deflate_writer.h"
#include "tests/support/pdf_writer.h"

namespace {

using test_support::Deflate;
using test_support::OnePageDocument;
using test_support::StreamFilter;
using test_support::PdfStream;

// 請求書 and 株式会社 in Shift_JIS.
const std::string kInvoice = "<90BF8B818F91>";
const std::string kCompany = "<8A948EAE89EF8ED0>";

PdfStream Stream(std::string data, StreamFilter filter = StreamFilter::kNone,
                  std::string line_end = "\n") {
  PdfStream stream;
  stream.data = std::move(data);
  stream.filter = filter;
  stream.keyword_line_end = std::move(line_end);
  return stream;
}

PdfStream Image() {
  PdfStream image = Stream(std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF stream <41>\xFF\xD9", 24));
  image.dictionary = "/Type /XObject /Subtype /Image";
  image.extra_filters = "/DCTDecode";
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seed_corpus FOLDER\n");
    return 2;
  }
  const std::string tx = "BT\n/F1 10.5 Tf\n" + kInvoice + " Tj\n0 Tc\n" + kCompany + "Tj\nET";
  const std::string rksj = "BT /F1 12 Tf (\x90\xBF\x8B\x81\x8F\x91) Tj ET";
  const std::string harvel = "BT\r\n\t" + kInvoice + " Tj\r\n\t" + kCompany + " Tj\r\n\t<>\r\nET";
  const std::string stratos = "BT\n1 16 0Tc\n" + kInvoice + "Tj\n1 16 0Tc\n<4aa4>Tj\nET\n";
  const std::string paperline = "BT\n0 Tc\n" + kInvoice + " Tj\n0 Tc\n" + kCompany + " Tj\nET\n";
  std::string bad_check = Deflate(paperline);
  bad_check.back() ^= 1;
  PdfStream corrupt = Stream(bad_check);
  corrupt.dictionary = "/Filter /FlateDecode";
  const std::string flate_doc =
      OnePageDocument({Image()}, {Stream(stratos, StreamFilter::kFlate), Stream(paperline, StreamFilter::kFlate)});

  // File names: the documents end in .pdf, the bare streams in .zlib.
  std::vector<std::pair<std::string, std::string>> seeds = {
      {"plain_bt.pdf", OnePageDocument({Image()}, {Stream(tx), Stream(tx)})},
      {"plain_bt_crlf.pdf", OnePageDocument({}, {Stream(tx, StreamFilter::kNone, "\r\n")})},
      {"plain_bt_cut_off.pdf", "stream\nBTc <414>Tj\n<90BF"},
      {"rksj_raw.pdf", OnePageDocument({Image()}, {Stream(rksj), Stream(rksj, StreamFilter::kNone, "\r\n")},
                                   "/90ms-RKSJ-V")},
      {"tab_hex.pdf", OnePageDocument({Image()}, {Stream(harvel)})},
      {"flate.pdf", flate_doc},
      {"flate_crlf.pdf", OnePageDocument({}, {Stream(paperline, StreamFilter::kFlate, "\r\n")})},
      {"flate_corrupt.pdf", OnePageDocument({}, {corrupt})},
      {"flate_cut_off.pdf", flate_doc.substr(0, flate_doc.size() * 2 / 3)},
      {"every_family.pdf", OnePageDocument({Image()},
                                       {Stream(tx), Stream(harvel), Stream(paperline, StreamFilter::kFlate)},
                                       "/90ms-RKSJ-V")},
  };
  seeds.emplace_back("dynamic_blocks.zlib", Deflate(paperline + std::string(2000, ' ') + stratos));
  seeds.emplace_back("stored_blocks.zlib", Deflate(paperline, 0));
  seeds.emplace_back("fixed_codes.zlib", Deflate("BT <41> Tj ET"));
  for (const test_support::NamedStream& stream : test_support::StreamsOnlyLibdeflateTakes()) {
    seeds.emplace_back(stream.name + ".zlib", stream.bytes);
  }
  // The same past the output areas of the fuzzers' small capacities.
  for (const test_support::NamedStream& stream : test_support::StreamsOnlyLibdeflateTakes(std::string(3000, 'x'))) {
    seeds.emplace_back(stream.name + "_after_3000.zlib", stream.bytes);
  }
  seeds.emplace_back("many_blocks.zlib", Deflate(std::string(40000, 'a') + std::string(40000, 'b')));
  for (const auto& [name, bytes] : seeds) {
    std::ofstream file(std::string(argv[1]) + "/" + name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
