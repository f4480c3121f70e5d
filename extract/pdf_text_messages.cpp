// The messages of the general text profile, with its worker or without it.
#include "extract/pdf_text_profile.h"
#include "texts/engine_texts.h"

namespace extract {

Message PdfUnreadableMessage() { return {"Error", texts::PdfUnreadable().Sjis()}; }

Message PdfAbortedMessage() { return {"Error", texts::PdfAborted().Sjis()}; }

Message PdfTextUnavailableMessage() { return {"Error", texts::PdfTextUnavailable().Sjis()}; }

Message OcrDataMissingMessage() { return {"Error", texts::OcrDataMissing().Sjis()}; }

}  // namespace extract
