// The messages of loading a document and of the compressed-stream profiles,
// byte for byte as the message box shows them (CP932); the words of each
// are written once, in messages.cpp.
#pragma once

#include <string_view>

#include "extract/extract.h"

namespace extract {

Message CannotOpenDocumentMessage();
Message InflateInitFailedMessage();
Message OutOfMemoryMessage();
Message InflateErrorMessage(std::string_view zlib_text);
Message InflateEndFailedMessage(std::string_view zlib_text);

}  // namespace extract
