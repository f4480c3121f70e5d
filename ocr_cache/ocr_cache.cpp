#include "ocr_cache/ocr_cache.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "encoding/little_endian.h"
#include "encoding/sha256.h"
#include "ocr_cache/use_time.h"

#ifdef _WIN32
#include <process.h>
#define KESTRUNE_GETPID _getpid
#else
#include <unistd.h>
#define KESTRUNE_GETPID getpid
#endif

namespace files {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'K', 'O', 'C', '1'};
constexpr std::size_t kHeaderBytes = 4 + 4 + 4 + 4;
// An entry is a page's text or words or a document's answer (bounded by the
// text buffer); a file far larger is not one.
constexpr std::uint64_t kLargestEntryBytes = 64u << 20;
constexpr std::string_view kPageSuffix = ".page";
constexpr std::string_view kDocumentSuffix = ".document";
constexpr std::string_view kWordsSuffix = ".words";
constexpr char kTemporarySuffix[] = ".tmp";
// A temporary file this old was left by a process that died while writing.
constexpr auto kAbandonedAge = std::chrono::hours(1);

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::uint32_t Checksum(std::string_view key, std::string_view text) {
  uLong crc = crc32(0, nullptr, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(key.data()), static_cast<uInt>(key.size()));
  crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  return static_cast<std::uint32_t>(crc);
}

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > kLargestEntryBytes) return std::nullopt;
#ifdef _WIN32
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(_wfopen(path.c_str(), L"rb"), std::fclose);
#else
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
#endif
  if (!file) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return std::nullopt;
  return bytes;
}

// The text of an entry that checks out for `key`.
std::optional<std::string> Decode(const std::string& bytes, std::string_view key) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  const std::uint64_t key_bytes = encoding::ReadU32(bytes.data() + 4);
  const std::uint64_t text_bytes = encoding::ReadU32(bytes.data() + 8);
  if (kHeaderBytes + key_bytes + text_bytes != bytes.size()) return std::nullopt;
  const std::string_view stored_key(bytes.data() + kHeaderBytes, key_bytes);
  const std::string_view text(bytes.data() + kHeaderBytes + key_bytes, text_bytes);
  if (stored_key != key || Checksum(stored_key, text) != encoding::ReadU32(bytes.data() + 12)) return std::nullopt;
  return std::string(text);
}

constexpr std::size_t kDigestChars = 64;

// Takes `count` characters of `name` from `at` that `accept`, moving `at`
// past them; at least one when `count` is 0 (as many as there are).
template <typename Accept>
bool Take(std::string_view name, std::size_t& at, std::size_t count, Accept accept) {
  const std::size_t start = at;
  while (at < name.size() && (count == 0 || at - start < count) && accept(name[at])) ++at;
  return count == 0 ? at > start : at - start == count;
}

bool Literal(std::string_view name, std::size_t& at, std::string_view text) {
  if (name.substr(at, text.size()) != text) return false;
  at += text.size();
  return true;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SuffixOf(OcrEntryKind kind) {
  switch (kind) {
    case OcrEntryKind::kDocument: return kDocumentSuffix;
    case OcrEntryKind::kWords: return kWordsSuffix;
    case OcrEntryKind::kPage: break;
  }
  return kPageSuffix;
}

// "<64 hex digits>.page", ".document" or ".words" from `at`, moving `at`
// past it.
bool TakeEntryName(std::string_view name, std::size_t& at) {
  return Take(name, at, kDigestChars, IsHexDigit) &&
         (Literal(name, at, kPageSuffix) || Literal(name, at, kDocumentSuffix) || Literal(name, at, kWordsSuffix));
}

// The name of an entry of either kind.
bool IsEntryName(std::string_view name) {
  std::size_t at = 0;
  return TakeEntryName(name, at) && at == name.size();
}

// "<entry name>.<pid>.<clock>.<counter>.tmp", as UniqueSuffix makes it: the
// only temporary files the cache may remove, whatever else the folder holds.
bool IsTemporaryName(std::string_view name) {
  std::size_t at = 0;
  if (!TakeEntryName(name, at)) return false;
  for (int number = 0; number < 3; ++number) {
    if (!Literal(name, at, ".") || !Take(name, at, 0, IsDigit)) return false;
  }
  return Literal(name, at, kTemporarySuffix) && at == name.size();
}

std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::string suffix(1, '.');
  suffix += std::to_string(KESTRUNE_GETPID());
  suffix += '.';
  suffix += std::to_string(now);
  suffix += '.';
  suffix += std::to_string(counter.fetch_add(1));
  suffix += kTemporarySuffix;
  return suffix;
}

}  // namespace

std::string DefaultOcrCacheFolder() {
  auto set = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
  };
  if (const char* folder = set("KESTRUNE_CACHE_DIR")) return folder;
#ifdef _WIN32
  if (const char* local = set("LOCALAPPDATA")) return std::string(local) + "\\kestrune";
#else
  if (const char* xdg = set("XDG_CACHE_HOME")) return std::string(xdg) + "/kestrune";
  if (const char* home = set("HOME")) return std::string(home) + "/.cache/kestrune";
#endif
  return {};
}

OcrCache::OcrCache(std::string folder, std::uint64_t bound_bytes)
    : folder_(std::move(folder)), bound_bytes_(bound_bytes) {}

std::string OcrCache::EntryPath(std::string_view key, OcrEntryKind kind) const {
#ifdef _WIN32
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  return folder_ + kSeparator + encoding::Sha256Hex(key) + std::string(SuffixOf(kind));
}

std::optional<std::string> OcrCache::Find(std::string_view key, OcrEntryKind kind) {
  if (folder_.empty()) return std::nullopt;
  const fs::path path = PathOf(EntryPath(key, kind));
  std::optional<std::string> bytes = ReadWhole(path);
  if (!bytes) return std::nullopt;
  std::optional<std::string> text = Decode(*bytes, key);
  std::error_code error;
  if (!text) {
    fs::remove(path, error);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (known_bytes_ && !error) *known_bytes_ -= std::min<std::uint64_t>(*known_bytes_, bytes->size());
    return std::nullopt;
  }
  MarkUsed(path);
  return text;
}

void OcrCache::Store(std::string_view key, std::string_view text, OcrEntryKind kind) {
  if (folder_.empty() || key.size() > UINT32_MAX || text.size() > kLargestEntryBytes) return;
  std::error_code error;
  const fs::path folder = PathOf(folder_);
  fs::create_directories(folder, error);
  if (error) return;

  std::string bytes(kMagic, sizeof kMagic);
  encoding::AppendU32(bytes, static_cast<std::uint32_t>(key.size()));
  encoding::AppendU32(bytes, static_cast<std::uint32_t>(text.size()));
  encoding::AppendU32(bytes, Checksum(key, text));
  bytes += key;
  bytes += text;

  const std::string final_path = EntryPath(key, kind);
  const fs::path temporary = PathOf(final_path + UniqueSuffix());
  {
#ifdef _WIN32
    std::FILE* file = _wfopen(temporary.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
#endif
    if (!file) return;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
      fs::remove(temporary, error);
      return;
    }
  }
  fs::rename(temporary, PathOf(final_path), error);
  if (error) {
    fs::remove(temporary, error);
    return;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!known_bytes_) {
    Trim();
  } else {
    *known_bytes_ += bytes.size();
    if (*known_bytes_ > bound_bytes_) Trim();
  }
}

// Walks the folder: counts its entries and, past the bound, removes those
// used longest ago down to nine tenths of it; temporary files that a process
// left when it died go too. Only names the cache makes are touched.
void OcrCache::Trim() {
  struct Entry {
    fs::path path;
    UseTime used;
    std::uint64_t bytes;
  };
  std::vector<Entry> entries;
  std::uint64_t total = 0;
  std::error_code error;
  const UseTime now = UseTimeNow();
  const fs::path folder = PathOf(folder_);
  // A cache folder that is a link may lead into a folder of other programs:
  // abandoned temporary files are then left where they are.
  const bool folder_is_link = fs::is_symlink(fs::symlink_status(folder, error));
  error.clear();
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entry_error;
    // Never through a link: a link is not one of the cache's files.
    if (!fs::is_regular_file(it->symlink_status(entry_error))) continue;
    const std::string name = it->path().filename().string();
    const std::optional<UseTime> last_use = LastUse(it->path());
    if (!last_use) continue;
    const UseTime used = *last_use;
    if (IsTemporaryName(name)) {
      if (!folder_is_link && now - used > kAbandonedAge) fs::remove(it->path(), entry_error);
      continue;
    }
    if (!IsEntryName(name)) continue;
    const std::uint64_t bytes = it->file_size(entry_error);
    if (entry_error) continue;
    entries.push_back({it->path(), used, bytes});
    total += bytes;
  }
  if (total > bound_bytes_) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    const std::uint64_t goal = bound_bytes_ / 10 * 9;
    for (const Entry& entry : entries) {
      if (total <= goal) break;
      std::error_code remove_error;
      if (fs::remove(entry.path, remove_error)) total -= entry.bytes;
    }
  }
  known_bytes_ = total;
}

}  // namespace files
