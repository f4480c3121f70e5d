#include "pdf_worker/pdf_text_reader.h"

#include <iconv.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include "extract/line_cleanup.h"
#include "extract/pdf_text_profile.h"

namespace pdf_worker {
namespace {

// poppler writes its parse warnings to stderr unless told otherwise; a
// damaged document is reported through the sink instead.
void DropPopplerMessage(const std::string&, void*) {}

// The smallest whole document: one empty page, its xref offsets exact.
constexpr char kResidentDocument[] =
    "%PDF-1.4\n"
    "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
    "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1 1] >>\nendobj\n"
    "xref\n0 4\n"
    "0000000000 65535 f \n"
    "0000000009 00000 n \n"
    "0000000058 00000 n \n"
    "0000000115 00000 n \n"
    "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n182\n%%EOF\n";

// Done once per process, before the first document: poppler's error output
// silenced, and poppler's global state kept for every later document.
//
// poppler-cpp builds its global state (the tables of poppler-data found and
// read, the character-collection-to-Unicode map of each CID font's
// collection, the CMaps, the Unicode maps, each in a cache) when its first
// document is loaded, and throws all of it away when its last document is
// destroyed. A worker holds one document at a time, so every document read
// the tables again: for a Japanese CID font that is the Adobe-Japan1 map,
// some 23000 lines of text through sscanf, several times the work of
// reading a small scan's text. One document that lives as long as the
// process keeps that state, and its caches, from one document to the next.
// The caches hold the tables as poppler-data has them, so a document's
// text does not depend on the documents read before it. It is never
// destroyed (the process ends with it).
void PreparePopplerOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    poppler::set_debug_error_function(&DropPopplerMessage, nullptr);
    static poppler::document* const resident =
        poppler::document::load_from_raw_data(kResidentDocument, static_cast<int>(sizeof kResidentDocument - 1));
    static_cast<void>(resident);
  });
}

// UTF-8 to CP932 for one document. encoding::Utf8ToCp932 puts '?' for a
// character without a CP932 form; here such a character is left out, so this
// loop steps over it itself.
class Cp932Converter {
 public:
  Cp932Converter() : descriptor_(iconv_open("CP932", "UTF-8")) {}
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;
  ~Cp932Converter() {
    if (ready()) iconv_close(descriptor_);
  }

  bool ready() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  // Appends the CP932 form of `utf8` to `text`.
  void Append(std::string_view utf8, BoundedText& text) {
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    while (in_left > 0) {
      char buffer[256];
      char* out = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t result = iconv(descriptor_, &in, &in_left, &out, &out_left);
      text.Append(std::span(reinterpret_cast<const unsigned char*>(buffer),
                            static_cast<std::size_t>(out - buffer)));
      if (result != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;  // the buffer is full: hand it on and go on
      if (errno == EILSEQ) {
        // No CP932 form (or not UTF-8): leave that one character out.
        const std::size_t skipped = Utf8SequenceLength(static_cast<unsigned char>(*in), in_left);
        in += skipped;
        in_left -= skipped;
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        continue;
      }
      return;  // EINVAL: a cut-off sequence at the end; poppler gives none
    }
  }

 private:
  static std::size_t Utf8SequenceLength(unsigned char lead, std::size_t left) {
    std::size_t length = 1;
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    return length < left ? length : left;
  }

  iconv_t descriptor_;
};

bool Full(const BoundedText& text, std::size_t capacity) { return text.index() >= capacity; }

bool HasVisibleText(std::string_view text) { return text.find_first_not_of(" \t\r\n\f") != std::string_view::npos; }

}  // namespace

void ReadPdfText(std::span<const unsigned char> document, std::uint32_t capacity_bytes, BoundedText& text,
                 extract::MessageSink& sink, PageHandler* pages) {
  PreparePopplerOnce();
  // poppler counts the length in an int; a larger document cannot be handed
  // over whole.
  std::unique_ptr<poppler::document> pdf;
  if (document.size() <= static_cast<std::size_t>(INT_MAX)) {
    pdf.reset(poppler::document::load_from_raw_data(reinterpret_cast<const char*>(document.data()),
                                                    static_cast<int>(document.size())));
  }
  Cp932Converter converter;
  if (!pdf || pdf->is_locked() || !converter.ready()) {
    sink.Report(extract::PdfUnreadableMessage());
    return;
  }

  const std::size_t capacity = capacity_bytes;
  const int page_count = pdf->pages();
  if (pages) pages->DocumentOpened(page_count);
  for (int index = 0; index < page_count && !Full(text, capacity); ++index) {
    if (pages && !pages->ReadsPage(index)) break;
    const std::unique_ptr<poppler::page> page(pdf->create_page(index));
    if (!page) continue;
    // The non-physical, non-raw layout is poppler's reading order: columns
    // and blocks in the order a reader takes them, one text line per line,
    // without the padding spaces of the physical layout.
    const poppler::byte_array utf8_bytes =
        page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    std::string recognised;
    std::string_view page_text(utf8_bytes.data(), utf8_bytes.size());
    if (pages && !HasVisibleText(page_text)) {
      recognised = pages->TextOfPageWithoutText(*page, index);
      page_text = recognised;
    }
    std::size_t start = 0;
    while (start < page_text.size() && !Full(text, capacity)) {
      std::size_t end = page_text.find_first_of("\n\r\f", start);
      if (end == std::string_view::npos) end = page_text.size();
      const std::string line = extract::JoinWideCharacters(page_text.substr(start, end - start));
      const std::size_t line_start = text.index();
      converter.Append(line, text);
      // A line whose every character lacks a CP932 form leaves nothing, and
      // so no line break either.
      if (text.index() > line_start) text.BreakLine();
      start = end + 1;
    }
    if (pages) pages->PageDone(index);
  }
}

}  // namespace pdf_worker
