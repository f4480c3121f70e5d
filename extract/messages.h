// The messages of loading a document and of the compressed-stream profiles,
// byte for byte as the message box shows them (CP932); each text has its
// home here.
#pragma once

#include <string_view>

#include "extract/extract.h"

namespace extract {

Message CannotOpenDocumentMessage();                          // "ファイルを開けません。", "原因不明のエラー"
Message InflateInitFailedMessage();                           // "ZIPルーチン初期化に失敗", "Error"
Message OutOfMemoryMessage();                                 // "メモリが不足しています。", "Error"
Message InflateErrorMessage(std::string_view zlib_text);      // "ZIP routine error : %s", "Fatal error"
Message InflateEndFailedMessage(std::string_view zlib_text);  // "inflateEnd: %s\n", "Error"

}  // namespace extract
