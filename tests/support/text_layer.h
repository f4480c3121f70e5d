// Scanned-like documents for the dialog tests of the text tools: one page
// whose uncompressed text stream ("stream\nBT") shows each line as a hex
// string, read by PROFILE_PLAIN_BT.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Each line (CP932 bytes) becomes "<hex> Tj" followed by "0 Tc", which ends
// the line with 0x0A when line breaks are on. A zero byte in a line goes into
// the text as it stands (hex 00).
std::string TextLayerDocument(const std::vector<std::string>& lines);

}  // namespace test_support
