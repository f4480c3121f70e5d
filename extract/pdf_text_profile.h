// PROFILE_PDF_TEXT: the text of any searchable PDF, read through poppler
// rather than byte by byte, for the devices and OCR programs that none of the
// five device profiles knows.
//
// poppler runs in a worker program of its own (pdf_worker/, kestrune-pdftext):
// the document's bytes, already loaded, are sent to it, and the text and the
// messages come back. pdf_worker/pdf_text_reader.h has the rules of the
// text: every page in poppler's reading order, one text line per line, CP932,
// cut at the capacity; a document poppler cannot read gives an empty text and
// PdfUnreadableMessage(), once.
//
// The worker is started on the calling thread's first document and kept for
// its next ones. When it has not answered within `timeout_seconds` (which
// must be positive), it is killed and reaped, the document gives an empty
// text and PdfAbortedMessage(), once, and the next document starts a new
// worker. One that dies while reading (a crash, its memory bound, a kill
// from outside) or answers nonsense costs the same, with
// PdfUnreadableMessage() instead: only a bound gives the time-out text. When no worker program can be found or started, every document
// gives an empty text and PdfTextUnavailableMessage(), once.
//
// PROFILE_OCR goes the same way, to the same worker: the pages with a text
// layer are read as above, and the pages without one are recognised from
// their image (pdf_worker/page_recognizer.h has the rules). The worker
// reports each page as it is done (options.page_progress hears of it), and
// the time bound counts from one page to the next. The worker is told
// `document_timeout_seconds` and counts them itself (its CPU time; on
// Windows the clock): once they are spent it reads no further page, and the
// document gives the text so far and PdfAbortedMessage(). A worker that has
// not answered a page's clock guard past them is killed, and the document
// gives no text and PdfAbortedMessage(). The language data missing gives
// OcrDataMissingMessage(), once per document (the document pipeline shows
// it once per command). With options.use_cache, a document whose whole
// reading was kept before comes from the recognition cache, its pages
// counted and its text and messages as they were, and no worker is started
// for it (extract/document_cache.h); a reading that is complete is kept.
//
// options.cancel (both profiles) is looked at every
// PdfWorkerProcess::kCancelSlice while the worker reads: once it is true the
// worker is stopped, and the document gives an empty text and no message.
//
// A build without poppler (the Windows build: mingw-w64 has no poppler) keeps
// both profiles as device rows, but they read nothing: every document gives
// an empty text and PdfTextUnavailableMessage(), once.
#pragma once

#include <chrono>

#include <cstdint>
#include <span>

#include "extract/extract.h"
#include "extract/text_output.h"

namespace extract {

void ExtractPdfText(std::span<const unsigned char> document, const ExtractOptions& options, TextOutput& text,
                    MessageSink& sink);

// The clock guard of a recognised page (the time the engine waits for the
// worker's next page, and past the document's seconds for its answer), in
// place of its default, for every thread; 0: the default again. For tests.
void SetRecognisedPageClockForTesting(std::uint32_t seconds);

// The clock guard of a recognised page: 900 s on Linux, where the worker
// bounds the page by its own CPU time; on Windows, where it cannot, the
// page's 60 s. The test's value when one is set.
std::chrono::seconds RecognisedPageClock();

// "PDFの解析に失敗しました。" (the PDF could not be parsed), caption "Error".
Message PdfUnreadableMessage();

// "PDFの解析に時間がかかりすぎるため中止しました。" (parsing the PDF took too
// long and was stopped), caption "Error".
Message PdfAbortedMessage();

// "この版では汎用テキスト抽出を使えません。" (this build cannot use the general
// text extraction), caption "Error".
Message PdfTextUnavailableMessage();

// "文字認識のデータがありません。" (the data for recognition is missing),
// caption "Error".
Message OcrDataMissingMessage();

}  // namespace extract
