/*
 * Builds whole PDF files in memory. Object bodies gather in `objects_`, where an object's number
 * is its index plus one, and Finish writes them out in that order with the xref table and trailer.
 * The two document builders reserve the catalog and the page tree first, because a page must name
 * its parent before the parent can list the page, and fill both in with SetObject just before
 * Finish.
 */
#include "tests/support/pdf_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace test_support {

std::string Deflate(std::string_view data, int level) {
  // compressBound gives the worst case, so the buffer is large enough even for data that does not
  // shrink. compress2 then puts the real length into `size`, and the buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                level) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

std::string HexDigits(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Read as unsigned: a signed char 0x90 would be negative, and its shift would index before the
  // table. As unsigned it gives 9 and 0.
  for (unsigned char byte : bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
  return out;
}

int PdfWriter::AddObject(std::string body) {
  objects_.push_back(std::move(body));
  return static_cast<int>(objects_.size());
}

// A reserved number that never gets a body stays in the file as a valid null object.
int PdfWriter::ReserveObject() { return AddObject("null"); }

void PdfWriter::SetObject(int number, std::string body) {
  // at() throws for a number that was not handed out; 0 becomes a huge index and throws as well.
  objects_.at(static_cast<std::size_t>(number - 1)) = std::move(body);
}

int PdfWriter::AddStream(const PdfStream& stream) {
  const std::string data =
      stream.filter == StreamFilter::kFlate ? Deflate(stream.data) : stream.data;
  std::string dictionary = "<< " + stream.dictionary;
  if (!stream.dictionary.empty()) dictionary += ' ';
  if (stream.filter == StreamFilter::kFlate) {
    // Readers undo filters from left to right, so /FlateDecode comes first. Only that step is
    // carried out here: `data` must already be in the form the extra filters expect. Without Flate
    // the extra filters are written as they stand, so more than one needs its own brackets.
    dictionary += stream.extra_filters.empty()
                      ? "/Filter /FlateDecode "
                      : "/Filter [/FlateDecode " + stream.extra_filters + "] ";
  } else if (!stream.extra_filters.empty()) {
    dictionary += "/Filter " + stream.extra_filters + " ";
  }
  // The length is that of the bytes as stored, after compression, and leaves out the line end
  // before "endstream".
  dictionary += "/Length " + std::to_string(data.size()) + " >>";
  return AddObject(dictionary + "\nstream" + stream.keyword_line_end + data + "\nendstream");
}

std::string PdfWriter::Finish(int root) const {
  // The binary comment line tells readers that the file holds 8-bit data.
  std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // Taken before the object is appended, so that the xref entry points at the first digit of "N
    // 0 obj".
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
  }
  const std::size_t xref = file.size();
  // One more than the objects, for entry 0, the head of the list of free objects, which has
  // generation 65535.
  file += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    std::string number = std::to_string(offset);
    // Readers find an entry by multiplying, so each must be exactly 20 bytes: ten digits, a space,
    // five digits, a space, the letter and a two-byte line end, here space and newline. Offset
    // 1234 becomes "0000001234 00000 n ".
    file += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  file += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " +
          std::to_string(root) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

std::string OnePageDocument(const std::vector<PdfStream>& images,
                            const std::vector<PdfStream>& contents,
                            std::string_view font_encoding) {
  PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int pages = writer.ReserveObject();
  std::string xobjects;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int image = writer.AddStream(images[i]);
    // The first image is /Im1, the second /Im2; the contents passed in must use these names to
    // draw them.
    xobjects += "/Im" + std::to_string(i + 1) + " " + std::to_string(image) + " 0 R ";
  }
  // The font right before the contents, as the scanners write it: the first
  // stream after its encoding name is the page's text.
  const int font = writer.AddObject("<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiMin-W3 /Encoding " +
                                    std::string(font_encoding) + " >>");
  std::string content_refs;
  for (const PdfStream& content : contents) {
    content_refs += std::to_string(writer.AddStream(content)) + " 0 R ";
  }
  const int page = writer.AddObject(
      "<< /Type /Page /Parent " + std::to_string(pages) +
      " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " + std::to_string(font) +
      " 0 R >> /XObject << " + xobjects + ">> >> /Contents [" + content_refs + "] >>");
  writer.SetObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  writer.SetObject(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  return writer.Finish(catalog);
}

std::string NestedFormsDocument(int depth, int calls) {
  PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int pages = writer.ReserveObject();
  const int font = writer.AddObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // Each drawing shifted a little, so that no two copies of the text fall on
  // the same place.
  std::string draws;
  // Call 3 gives "q 1 0 0 1 3 1 cm /X Do Q". Each level finds /X in its own resources, so the same
  // text serves the page and all forms but the innermost.
  for (int call = 0; call < calls; ++call) draws += "q 1 0 0 1 " + std::to_string(call) + " 1 cm /X Do Q\n";
  const std::string form_head = "/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << /Font << /F1 " +
                                std::to_string(font) + " 0 R >>";
  PdfStream form;
  form.dictionary = form_head + " >>";
  form.data = "BT /F1 10 Tf 10 10 Td (nested form text) Tj ET";
  // Built from the inside out, since a form must name the number of the one it draws. After the
  // loop `inner` is the outermost form, which the page draws. With depth 5 and 10 calls, four
  // forms and the page each multiply by 10, giving 100000.
  int inner = writer.AddStream(form);
  for (int level = 1; level < depth; ++level) {
    form.dictionary = form_head + " /XObject << /X " + std::to_string(inner) + " 0 R >> >>";
    form.data = draws;
    inner = writer.AddStream(form);
  }
  PdfStream content;
  content.data = draws;
  const int contents = writer.AddStream(content);
  const int page = writer.AddObject("<< /Type /Page /Parent " + std::to_string(pages) +
                                    " 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /X " +
                                    std::to_string(inner) + " 0 R >> >> /Contents " + std::to_string(contents) +
                                    " 0 R >>");
  writer.SetObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  writer.SetObject(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  return writer.Finish(catalog);
}

}  // namespace test_support
