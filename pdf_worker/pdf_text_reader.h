// The reading of the general text profile (PROFILE_PDF_TEXT) through
// poppler, as the worker program runs it for each document; the rules of the
// text are those of extract/pdf_text_profile.h.
//
// The document is parsed from the bytes given (poppler reads them in place).
// Every page's text comes in poppler's reading order, one text line per
// line; lines that hold nothing are left out. White space between two wide
// characters is dropped (extract/line_cleanup.h). The text is converted from
// Unicode to CP932 (iconv "CP932"); a character without a CP932 form is left
// out. Each line is followed by one LF when `text` wants line breaks. What
// goes beyond `capacity_bytes` is dropped, and no further page is read once
// the text is full. A document poppler cannot read (not a PDF, damaged past
// repair, or locked by a password) gives an empty text and
// extract::PdfUnreadableMessage(), once. On first use, poppler's own error
// output is silenced for the whole process, and one small document is
// loaded and kept, so that poppler's global state (the tables it reads from
// poppler-data, and its caches of them) lives from one document to the next
// instead of being built again for each.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "extract/extract.h"
#include "pdf_worker/bounded_text.h"

namespace poppler {
class page;
}

namespace pdf_worker {

// What PROFILE_OCR adds to the reading: told of the pages, asked before
// each page whether to read it (no: the reading ends there, with the text
// so far), and asked for the text of each page that has no text layer.
class PageHandler {
 public:
  virtual ~PageHandler() = default;
  virtual void DocumentOpened(int pages) = 0;
  virtual bool ReadsPage(int index) = 0;
  // UTF-8 lines, each ending in '\n', of page `index`, which has no text.
  virtual std::string TextOfPageWithoutText(const poppler::page& page, int index) = 0;
  virtual void PageDone(int index) = 0;
};

void ReadPdfText(std::span<const unsigned char> document, std::uint32_t capacity_bytes, BoundedText& text,
                 extract::MessageSink& sink, PageHandler* pages = nullptr);

}  // namespace pdf_worker
