#include "extract/messages.h"

#include <string>

#include "encoding/cp932.h"

namespace extract {

Message InflateInitFailedMessage() {
  return {"Error", encoding::Sjis("ZIPルーチン初期化に失敗")};
}

Message CannotOpenDocumentMessage() {
  return {encoding::Sjis("原因不明のエラー"), encoding::Sjis("ファイルを開けません。")};
}

Message OutOfMemoryMessage() {
  return {"Error", encoding::Sjis("メモリが不足しています。")};
}

Message InflateErrorMessage(std::string_view zlib_text) {
  return {"Fatal error", "ZIP routine error : " + std::string(zlib_text)};
}

Message InflateEndFailedMessage(std::string_view zlib_text) {
  return {"Error", "inflateEnd: " + std::string(zlib_text) + "\n"};
}

}  // namespace extract
