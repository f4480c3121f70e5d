// What the window writes for the desktop's own applications, as the tests
// expect it: UTF-8 on Linux, Shift_JIS (CP932) on Windows.
#pragma once

#include <string>
#include <string_view>

#include "encoding/cp932.h"

namespace test_support {

// The bytes of a desktop text file holding `utf8`.
inline std::string DesktopFileBytes(std::string_view utf8) {
#ifdef _WIN32
  return encoding::Sjis(utf8);
#else
  return std::string(utf8);
#endif
}

// Checks a rule file that kestrune created: the example rules, on Linux
// UTF-8 after a byte-order mark, on Windows Shift_JIS without one; its
// comment lines make no rule and its three examples do.
void ExpectExampleRuleFile(const std::string& bytes);

}  // namespace test_support
