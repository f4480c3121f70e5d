// A rule file given new bytes without a moment in which it is missing or
// half written, its old bytes kept beside it (Linux; Windows converts no
// rule file).
#pragma once

#include <string>
#include <string_view>

namespace app {

// The names tried in turn for the old bytes of `rule_path`: PATH.sjis, then
// PATH.sjis.2 up to PATH.sjis.9.
inline constexpr int kKeptCopyNames = 9;

// Replaces the regular file at `rule_path` (native), whose bytes are
// `old_bytes`, with `new_bytes`:
//   1. the old bytes are written to the first of PATH.sjis, PATH.sjis.2, ...
//      PATH.sjis.9 that does not exist (an existing file of these names is
//      never replaced); none free, and nothing is changed;
//   2. the new bytes to a temporary file in the same folder, with the rule
//      file's permissions, flushed to the disk;
//   3. the temporary file renamed over the rule file.
// False when any step fails: the rule file is then as it was, and neither the
// copy nor the temporary file is left. A link or any other non-regular file
// is not converted.
bool ConvertRuleFileToUtf8(const std::string& rule_path, std::string_view old_bytes, std::string_view new_bytes);

}  // namespace app
