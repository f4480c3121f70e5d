// When a cache entry was last used: its file's time of last writing, which
// a hit moves to now. On Windows read and set through the system, to 100 ns:
// mingw-w64's std::filesystem keeps whole seconds there, and entries used
// within one second would be taken for equally old, so that the trim could
// remove the entry stored a moment ago before those of a second before.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace files {

using UseTime = std::chrono::nanoseconds;  // since 1970

std::optional<UseTime> LastUse(const std::filesystem::path& path);
void MarkUsed(const std::filesystem::path& path);
UseTime UseTimeNow();

}  // namespace files
