#include "extract/document_cache.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "encoding/little_endian.h"
#include "encoding/sha256.h"
#include "extract/pdf_worker_protocol.h"
#include "ocr_cache/ocr_cache.h"
#include "ocr_cache/recognition_identity.h"

namespace extract {
namespace {

namespace fs = std::filesystem;

// The version of the entries' layout and of what the key holds.
constexpr char kKeyVersion[] = "document answer 1";

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The size and modification time of a file, which tell one build of it
// from another; "none" when it is not there.
std::string FileStamp(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return "none";
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return "none";
  return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

std::string WorkerStamp(const std::string& worker_program) {
  const fs::path program = PathOf(worker_program);
  std::string stamp = "worker " + FileStamp(program);
#ifndef _WIN32
  // The recognition module, loaded from the worker's folder
  // (pdf_worker/recognition_posix.cpp); Windows links it into the worker.
  stamp += "|module " + FileStamp(program.parent_path() / "kestrune-ocr.so");
#endif
  return stamp;
}

// One cache per folder for the process, shared by the reading threads, so
// that the folder's bytes are counted once (OcrCache is safe across threads).
files::OcrCache* CacheOfTheMoment() {
  const std::string folder = files::DefaultOcrCacheFolder();
  if (folder.empty()) return nullptr;
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<files::OcrCache>> caches;
  const std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<files::OcrCache>& cache = caches[folder];
  if (!cache) cache = std::make_unique<files::OcrCache>(folder);
  return cache.get();
}

}  // namespace

std::string DocumentCacheKey(std::span<const unsigned char> document, std::uint32_t capacity_bytes,
                             bool line_breaks, const std::string& worker_program) {
  return std::string(kKeyVersion) + "|" + files::RecognitionIdentity() + "|" + WorkerStamp(worker_program) +
         "|capacity " + std::to_string(capacity_bytes) + "|line breaks " + (line_breaks ? "1" : "0") +
         "|document " + encoding::Sha256Hex(document);
}

std::string EncodeDocumentAnswer(const DocumentAnswer& answer) {
  const std::string block = pdf_worker_protocol::EncodeMessageBlock(answer.messages);
  std::string bytes;
  bytes.reserve(8 + block.size() + answer.text.size());
  encoding::AppendU32(bytes, answer.page_count);
  encoding::AppendU32(bytes, static_cast<std::uint32_t>(block.size()));
  bytes += block;
  bytes += answer.text;
  return bytes;
}

std::optional<DocumentAnswer> DecodeDocumentAnswer(std::string_view bytes) {
  if (bytes.size() < 8) return std::nullopt;
  DocumentAnswer answer;
  answer.page_count = encoding::ReadU32(bytes.data());
  const std::uint32_t block_bytes = encoding::ReadU32(bytes.data() + 4);
  if (bytes.size() - 8 < block_bytes) return std::nullopt;
  const std::string_view block = bytes.substr(8, block_bytes);
  std::optional<std::vector<Message>> messages = pdf_worker_protocol::DecodeMessageBlock(
      std::span(reinterpret_cast<const unsigned char*>(block.data()), block.size()));
  if (!messages) return std::nullopt;
  answer.messages = std::move(*messages);
  answer.text = bytes.substr(8 + block_bytes);
  return answer;
}

std::optional<DocumentAnswer> FindDocumentAnswer(std::string_view key) {
  files::OcrCache* cache = CacheOfTheMoment();
  if (!cache) return std::nullopt;
  const std::optional<std::string> bytes = cache->Find(key, files::OcrEntryKind::kDocument);
  return bytes ? DecodeDocumentAnswer(*bytes) : std::nullopt;
}

void StoreDocumentAnswer(std::string_view key, const DocumentAnswer& answer) {
  if (files::OcrCache* cache = CacheOfTheMoment()) {
    cache->Store(key, EncodeDocumentAnswer(answer), files::OcrEntryKind::kDocument);
  }
}

}  // namespace extract
