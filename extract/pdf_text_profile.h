// PROFILE_PDF_TEXT: the text of any searchable PDF, read through poppler
// rather than byte by byte, for the devices and OCR programs that none of the
// five device profiles knows.
//
// The document is parsed from the bytes already loaded (no second read of the
// file). Every page's text comes in poppler's reading order, one text line
// per line; lines that hold nothing are left out. The text is converted from
// Unicode to CP932 (iconv "CP932"); a character without a CP932 form is left
// out. Each line is followed by one LF when line breaks are wanted, else the
// lines follow each other without a separator. What goes beyond the capacity
// is dropped, and no further page is read once the text is full.
//
// A document poppler cannot read (not a PDF, damaged past repair, or locked
// by a password) gives an empty text and PdfUnreadableMessage(), once.
// poppler's own error output is silenced for the whole process on first use.
//
// A build without poppler (the Windows build: mingw-w64 has no poppler) keeps
// the profile as a device row, but it reads nothing: every document gives an
// empty text and PdfTextUnavailableMessage(), once.
#pragma once

#include <cstdint>
#include <span>

#include "extract/extract.h"
#include "extract/text_output.h"

namespace extract {

void ExtractPdfText(std::span<const unsigned char> document, std::uint32_t capacity_bytes,
                    TextOutput& text, MessageSink& sink);

// "PDFの解析に失敗しました。" (the PDF could not be parsed), caption "Error".
Message PdfUnreadableMessage();

// "この版では汎用テキスト抽出を使えません。" (this build cannot use the general
// text extraction), caption "Error".
Message PdfTextUnavailableMessage();

}  // namespace extract
