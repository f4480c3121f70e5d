/*
 * Reads and sets a file's last write time through Win32 calls and turns FILETIME ticks into
 * nanoseconds since 1970, so that what LastUse and UseTimeNow return can be compared and
 * subtracted.
 */
#include "ocr_cache/use_time.h"

#include <windows.h>

#include <cstdint>

namespace files {
namespace {

// FILETIME counts 100 ns from 1601.
constexpr std::uint64_t kTicksFrom1601To1970 = 116444736000000000ull;

UseTime FromFileTime(const FILETIME& time) {
  // One second past 1970 is 10,000,000 ticks above the constant, which times 100 gives
  // 1,000,000,000 ns.
  const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(ticks - kTicksFrom1601To1970) * 100);
}

}  // namespace

std::optional<UseTime> LastUse(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return FromFileTime(data.ftLastWriteTime);
}

void MarkUsed(const std::filesystem::path& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, not its target; full sharing lets others
  // read or delete the entry meanwhile.
  const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  SetFileTime(file, nullptr, nullptr, &now);
  CloseHandle(file);
}

UseTime UseTimeNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return FromFileTime(now);
}

}  // namespace files
