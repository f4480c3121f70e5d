/*
 * Pairs a caption with a body for each failure, taking the words from fixed literals, the stored
 * CP932 texts or zlib's own error text.
 */
#include "extract/messages.h"

#include <string>

#include "texts/engine_texts.h"

namespace extract {

Message InflateInitFailedMessage() {
  return {"Error", texts::InflateInitFailed().Sjis()};
}

Message CannotOpenDocumentMessage() {
  return {texts::UnknownErrorCaption().Sjis(), texts::CannotOpenFile().Sjis()};
}

Message OutOfMemoryMessage() {
  return {"Error", texts::OutOfMemory().Sjis()};
}

Message InflateErrorMessage(std::string_view zlib_text) {
  return {"Fatal error", "ZIP routine error : " + std::string(zlib_text)};
}

// Not fatal: ExtractFlateWith reports this and goes on to the next stream, whereas an inflate
// error ends its loop.
Message InflateEndFailedMessage(std::string_view zlib_text) {
  return {"Error", "inflateEnd: " + std::string(zlib_text) + "\n"};
}

}  // namespace extract
