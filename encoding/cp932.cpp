/*
 * Converts through Utf8ToCp932 and drops its `exact` flag, so a '?' replacement goes unreported.
 */
#include "encoding/cp932.h"

namespace encoding {

std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8).text; }

}  // namespace encoding
