// The messages of the general text profile, with its worker or without it.
#include "encoding/cp932.h"
#include "extract/pdf_text_profile.h"

namespace extract {

Message PdfUnreadableMessage() { return {"Error", encoding::Sjis("PDFの解析に失敗しました。")}; }

Message PdfAbortedMessage() { return {"Error", encoding::Sjis("PDFの解析に時間がかかりすぎるため中止しました。")}; }

Message PdfTextUnavailableMessage() { return {"Error", encoding::Sjis("この版では汎用テキスト抽出を使えません。")}; }

Message OcrDataMissingMessage() { return {"Error", encoding::Sjis("文字認識のデータがありません。")}; }

}  // namespace extract
