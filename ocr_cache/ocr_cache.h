// The cache on disk of the recognised text of pages (PROFILE_OCR), so that
// no page is recognised twice: one file per page, named by the SHA-256 of its
// key (the document's hash, the page, and everything that changes the text),
// in the folder "kestrune" of the user's cache folder. Beside each page's
// text the worker keeps its words with their boxes, an entry of their own
// kind (pdf_worker/page_entries.h), for the text layer of a scan made
// searchable. Beside them, the engine keeps whole documents' answers
// (extract/document_cache.h) as entries of another kind, so that a document
// read before needs no worker.
//
// An entry is written to a temporary file in the same folder and renamed
// into place, and holds its key, its text and a CRC-32 of both, so that a
// crash, a full disk or another process reading at the same moment never
// leaves an entry that reads back wrong: what does not check out (cut off,
// damaged, a different key under the same name) counts as missing, is
// removed, and is replaced by the next Store. A hit marks the entry as used
// (its modification time). Past the bound the entries used longest ago are
// removed, down to nine tenths of it, so that the folder is not walked at
// every store. Several processes may use one folder at once; the bound then
// holds within what each of them has seen of the others' entries.
//
// Every failure of the file system (no folder, no space, no rights) makes
// the cache miss or not keep the text, and nothing else. One OcrCache may be
// used from several threads at once.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// KESTRUNE_CACHE_DIR when it is set (tests point it at a folder of their
// own); else "kestrune" in $XDG_CACHE_HOME, else in ~/.cache (Linux), or in
// %LOCALAPPDATA% (Windows). Empty when none can be told. UTF-8.
std::string DefaultOcrCacheFolder();

// A page's recognised text ("<digest>.page"), its words ("<digest>.words"),
// or the whole answer of a document ("<digest>.document"); all count
// towards the one bound.
enum class OcrEntryKind { kPage, kDocument, kWords };

class OcrCache {
 public:
  static constexpr std::uint64_t kDefaultBoundBytes = std::uint64_t{500} << 20;

  // `folder` is made on the first Store when it is missing.
  explicit OcrCache(std::string folder, std::uint64_t bound_bytes = kDefaultBoundBytes);

  std::optional<std::string> Find(std::string_view key, OcrEntryKind kind = OcrEntryKind::kPage);
  void Store(std::string_view key, std::string_view text, OcrEntryKind kind = OcrEntryKind::kPage);

  // The file that holds the entry of `key`, whether it is there or not.
  std::string EntryPath(std::string_view key, OcrEntryKind kind = OcrEntryKind::kPage) const;

 private:
  void Trim();  // with mutex_ held

  const std::string folder_;
  const std::uint64_t bound_bytes_;
  std::mutex mutex_;                          // over known_bytes_ and Trim
  std::optional<std::uint64_t> known_bytes_;  // the folder's entries, once walked
};

}  // namespace files
