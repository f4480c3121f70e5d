// The recognised words of a scan written back into it as invisible text, so
// that a viewer's search and selection, an indexer, and the general text row
// find them where they are printed (kestrune-cli ocr).
//
// Each page without a text layer is recognised word by word, or its words
// taken from the recognition cache where it was recognised before (the page's one
// scanned image as stored, else the page rendered at 300 dpi; a page turned
// by /Rotate is rendered as it is shown, and the words' boxes taken back
// through the turn and the crop box's origin into the page's own space; a
// page scanned turned is read upright and its words written turned as it
// shows them), and its words go into one content stream of their own
// appended to the page (Flate, the smallest zlib makes): render mode 3
// (invisible), the glyph-less font that the pages of one run share
// (pdf_worker/text_layer_objects.h), each word stretched (Tz) over its box. The original content is
// wrapped in q ... Q by a second small stream put first, so that a state it
// leaves changed cannot move the words. Both added streams carry the key
// /KestruneTextLayer, which tells our layer from a foreign text layer: with
// `force`, a page with our layer is recognised again and its layer
// replaced; a page with foreign text is always left.
//
// The document is written with qpdf, every existing stream as it was (no
// stream decoded, compressed again or renumbered into other bytes), then
// read back and checked: qpdf opens it without a warning, it has the same
// pages, each page's images are the same bytes, and poppler reads on each
// new page the characters written there (white space aside).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "extract/extract.h"
#include "ocr_cache/ocr_cache.h"

namespace pdf_worker {

// The new document; empty when no page needed a layer (no message) or when
// the document is refused (one message: damaged, encrypted, not writable
// or not checked, or past its time). `document_seconds` is the recognition
// row's bound of the whole document (pdf_worker/document_bound.h; 0: none):
// once spent, no further page is recognised and the document is refused
// with extract::PdfAbortedMessage(), so that it is never left half done.
// `cache` (may be null: none) gives the words of the pages the recognition
// row has read, and keeps those recognised here (pdf_worker/page_entries.h).
std::string AddTextLayer(std::span<const unsigned char> document, bool force, std::uint32_t document_seconds,
                         files::OcrCache* cache, extract::MessageSink& sink,
                         const std::function<void(std::uint32_t done, std::uint32_t count)>& report);

}  // namespace pdf_worker
