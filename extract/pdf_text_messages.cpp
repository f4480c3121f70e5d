// The messages of the general text profile, with poppler or without it.
#include "encoding/cp932.h"
#include "extract/pdf_text_profile.h"

namespace extract {

Message PdfUnreadableMessage() { return {"Error", encoding::Sjis("PDFの解析に失敗しました。")}; }

Message PdfTextUnavailableMessage() { return {"Error", encoding::Sjis("この版では汎用テキスト抽出を使えません。")}; }

}  // namespace extract
