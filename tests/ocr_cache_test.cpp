// The recognition cache on disk: a hit, a miss under another key or of
// another kind, a damaged entry of any kind ignored and replaced, the size
// bound over all kinds, the abandoned temporary files it removes, and
// threads sharing one cache; the entries of whole documents read back.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "encoding/sha256.h"
#include "extract/document_cache.h"
#include "ocr_cache/ocr_cache.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

const std::string kKey = "rules 1|tesseract 5|jpn+eng|document 0123|page 0";

using files::OcrEntryKind;

std::size_t Entries(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path suffix = entry.path().extension();
    count += suffix == ".page" || suffix == ".document" || suffix == ".words";
  }
  return count;
}

TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(encoding::Sha256Hex(std::string_view("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(encoding::Sha256Hex(std::string_view("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks, the padding in the second.
  EXPECT_EQ(encoding::Sha256Hex(std::string_view("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(OcrCacheTest, FindsWhatWasStoredAndMissesUnderAnotherKey) {
  test::TempDir folder;
  files::OcrCache cache(folder.Join("cache"));
  EXPECT_EQ(cache.Find(kKey), std::nullopt);
  cache.Store(kKey, "請求書\n株式会社ABC 御中\n");
  EXPECT_EQ(cache.Find(kKey), std::optional<std::string>("請求書\n株式会社ABC 御中\n"));
  // Another reading of the same page (another option, engine or version).
  EXPECT_EQ(cache.Find(kKey + "|psm 3"), std::nullopt);
  // Another process over the same folder.
  EXPECT_EQ(files::OcrCache(folder.Join("cache")).Find(kKey), std::optional<std::string>("請求書\n株式会社ABC 御中\n"));
  // The same key of another kind is another entry, in a file of its own.
  EXPECT_EQ(cache.Find(kKey, OcrEntryKind::kDocument), std::nullopt);
  EXPECT_EQ(cache.Find(kKey, OcrEntryKind::kWords), std::nullopt);
  cache.Store(kKey, "whole", OcrEntryKind::kDocument);
  cache.Store(kKey, "words", OcrEntryKind::kWords);
  EXPECT_EQ(cache.Find(kKey, OcrEntryKind::kDocument), std::optional<std::string>("whole"));
  EXPECT_EQ(cache.Find(kKey, OcrEntryKind::kWords), std::optional<std::string>("words"));
  EXPECT_EQ(cache.Find(kKey), std::optional<std::string>("請求書\n株式会社ABC 御中\n"));
  EXPECT_NE(cache.EntryPath(kKey), cache.EntryPath(kKey, OcrEntryKind::kDocument));
  EXPECT_NE(cache.EntryPath(kKey), cache.EntryPath(kKey, OcrEntryKind::kWords));
  EXPECT_NE(cache.EntryPath(kKey, OcrEntryKind::kDocument), cache.EntryPath(kKey, OcrEntryKind::kWords));
}

TEST(OcrCacheTest, DamagedEntryIsIgnoredRemovedAndReplaced) {
  struct Damage {
    const char* name;
    void (*apply)(std::string& bytes);
  };
  const Damage damages[] = {
      {"one byte of the text", [](std::string& bytes) { bytes.back() ^= 0x20; }},
      {"cut off", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
      {"empty", [](std::string& bytes) { bytes.clear(); }},
      {"another key under its name", [](std::string& bytes) { bytes[16] ^= 1; }},
  };
  for (const OcrEntryKind kind : {OcrEntryKind::kPage, OcrEntryKind::kDocument, OcrEntryKind::kWords}) {
    for (const Damage& damage : damages) {
      SCOPED_TRACE(kind == OcrEntryKind::kPage ? "page" : kind == OcrEntryKind::kDocument ? "document" : "words");
      test::TempDir folder;
      files::OcrCache cache(folder.Path());
      cache.Store(kKey, "text", kind);
      const std::string path = cache.EntryPath(kKey, kind);
      std::string bytes = test::ReadFileBytes(path);
      damage.apply(bytes);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
      EXPECT_EQ(cache.Find(kKey, kind), std::nullopt) << damage.name;
      EXPECT_FALSE(fs::exists(path)) << damage.name;
      cache.Store(kKey, "text again", kind);
      EXPECT_EQ(cache.Find(kKey, kind), std::optional<std::string>("text again")) << damage.name;
    }
  }
}

TEST(OcrCacheTest, PastTheBoundTheEntriesUsedLongestAgoGoFirst) {
  test::TempDir folder;
  const std::string text(3000, 'x');
  // Four entries fit, a fifth does not.
  files::OcrCache cache(folder.Path(), 4 * (text.size() + 200));
  const auto now = fs::file_time_type::clock::now();
  // Entry 1 is a whole document's, entry 3 a page's words: one bound holds
  // all kinds.
  auto kind_of = [](int entry) {
    return entry == 1 ? OcrEntryKind::kDocument : entry == 3 ? OcrEntryKind::kWords : OcrEntryKind::kPage;
  };
  for (int entry = 0; entry < 4; ++entry) {
    const std::string key = kKey + std::to_string(entry);
    cache.Store(key, text, kind_of(entry));
    fs::last_write_time(cache.EntryPath(key, kind_of(entry)), now - std::chrono::hours(10 - entry));
  }
  // Entry 0 is used again: now entries 1 and 2 are those used longest ago,
  // and go, down to nine tenths of the bound.
  ASSERT_TRUE(cache.Find(kKey + "0"));
  cache.Store(kKey + "4", text);
  EXPECT_FALSE(fs::exists(cache.EntryPath(kKey + "1", kind_of(1))));
  EXPECT_FALSE(fs::exists(cache.EntryPath(kKey + "2", kind_of(2))));
  for (const int kept : {0, 3, 4}) EXPECT_TRUE(cache.Find(kKey + std::to_string(kept), kind_of(kept))) << kept;
  EXPECT_EQ(Entries(folder.Path()), 3u);
}

// The first store walks the folder and removes abandoned temporary files:
// only those the cache itself names, and none through a link, since the
// cache folder may be (or hold) a link into another program's folder.
TEST(OcrCacheTest, RemovesOnlyItsOwnAbandonedTemporaryFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "links need a privilege on Windows";
#endif
  test::TempDir folder;
  folder.MakeFolder("other");
  const std::string other = folder.Join("other");
  const std::string own_temporaries[] = {std::string(64, 'a') + ".page.12.345.6.tmp",
                                        std::string(64, 'd') + ".document.12.345.8.tmp"};
  const std::string own_but_recent = std::string(64, 'b') + ".page.12.345.7.tmp";
  const std::string theirs[] = {"draft.tmp", "report.page.1.2.3.tmp", std::string(64, 'a') + ".tmp",
                                std::string(64, 'A') + ".page.1.2.3.tmp", std::string(64, 'a') + ".documents.1.2.3.tmp"};
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  auto plant = [&](const std::string& in, const std::string& name, bool is_old) {
    const std::string path = in + test::TempDir::kSeparator + name;
    std::ofstream(path, std::ios::binary) << "x";
    if (is_old) fs::last_write_time(path, old);
    return path;
  };
  struct Case {
    const char* name;
    bool cache_is_link;
  };
  for (const Case& c : {Case{"a folder of its own", false}, Case{"a link to another folder", true}}) {
    const std::string cache_folder = folder.Join(c.cache_is_link ? "link" : "own");
    if (c.cache_is_link) {
      fs::create_directory_symlink(other, cache_folder);
    } else {
      fs::create_directory(cache_folder);
    }
    const std::string in = c.cache_is_link ? other : cache_folder;
    std::vector<std::string> kept;
    for (const std::string& name : theirs) kept.push_back(plant(in, name, true));
    kept.push_back(plant(in, own_but_recent, false));
    std::vector<std::string> abandoned;
    for (const std::string& name : own_temporaries) abandoned.push_back(plant(in, name, true));
    // A link named like a temporary file: the link is not the cache's file.
    const std::string target = plant(other, "target.txt", true);
    const std::string link = in + test::TempDir::kSeparator + std::string(64, 'c') + ".page.1.2.3.tmp";
    fs::create_symlink(target, link);
    kept.push_back(link);
    kept.push_back(target);

    files::OcrCache(cache_folder).Store(kKey, "text");
    for (const std::string& path : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << c.name << ": " << path;
    // In a folder of its own the cache's own abandoned file goes; through a
    // link it is left.
    for (const std::string& path : abandoned) EXPECT_EQ(fs::exists(path), c.cache_is_link) << c.name << ": " << path;
    for (const auto& entry : fs::directory_iterator(other)) fs::remove(entry.path());
  }
}

// Threads of one process sharing one cache (the engine's reading threads),
// storing and finding at once: an entry found is always its own, whole;
// with room for all, each reads back after its store; past the bound the
// folder stays within it (there an entry may be trimmed before its thread
// looks again: file times are only a few milliseconds fine, and a hundred
// entries stored in as many milliseconds look alike in age).
TEST(OcrCacheTest, ThreadsShareOneCache) {
  const std::string text(1000, 'y');
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "room for all" : "past the bound");
    test::TempDir folder;
    const std::uint64_t bound = room ? std::uint64_t{1} << 30 : 40 * (text.size() + 200);
    files::OcrCache cache(folder.Path(), bound);
    std::atomic<int> misses{0}, wrong{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
      threads.emplace_back([&, thread] {
        for (int entry = 0; entry < 25; ++entry) {
          const std::string key = kKey + std::to_string(thread) + "." + std::to_string(entry);
          const OcrEntryKind kind = entry % 2 ? OcrEntryKind::kDocument : OcrEntryKind::kPage;
          cache.Store(key, text + key, kind);
          const std::optional<std::string> found = cache.Find(key, kind);
          if (!found) {
            ++misses;
          } else if (*found != text + key) {
            ++wrong;
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    if (room) {
      EXPECT_EQ(misses, 0);
    }
    std::uint64_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path())) bytes += entry.file_size();
    EXPECT_LE(bytes, bound);
    EXPECT_GT(Entries(folder.Path()), room ? 99u : 20u);
  }
}

// A document's whole answer as its entry holds it, and entries that do not
// add up are no answer.
TEST(DocumentCacheTest, AnswersReadBackAndCutEntriesAreNone) {
  const extract::DocumentAnswer answer{3, {{"Error", "message"}}, "line one\nline two\n"};
  const std::string bytes = extract::EncodeDocumentAnswer(answer);
  const std::optional<extract::DocumentAnswer> read = extract::DecodeDocumentAnswer(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->page_count, 3u);
  ASSERT_EQ(read->messages.size(), 1u);
  EXPECT_EQ(read->messages[0].caption, "Error");
  EXPECT_EQ(read->messages[0].text, "message");
  EXPECT_EQ(read->text, answer.text);
  EXPECT_TRUE(extract::DecodeDocumentAnswer(extract::EncodeDocumentAnswer({})));
  // Cut inside the counts, inside the message block, or with a message
  // block longer than the entry.
  for (const std::size_t length : {std::size_t{0}, std::size_t{6}, std::size_t{14}}) {
    EXPECT_FALSE(extract::DecodeDocumentAnswer(std::string_view(bytes).substr(0, length))) << length;
  }
  std::string long_block = bytes;
  long_block[4] = '\x7f';
  EXPECT_FALSE(extract::DecodeDocumentAnswer(long_block));
}

// The key of a document: its bytes, the options that change its text and
// the worker program; the same for the same of each.
TEST(DocumentCacheTest, KeyChangesWithTheBytesTheOptionsAndTheWorker) {
  test::TempDir folder;
  folder.WriteFile("worker", "one build");
  folder.WriteFile("other-worker", "another build");
  const std::string worker = folder.Join("worker");
  const std::string pdf = "%PDF-1.4 a document";
  auto key = [&](std::string_view bytes, std::uint32_t capacity, bool breaks, const std::string& program) {
    return extract::DocumentCacheKey({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, capacity,
                                     breaks, program);
  };
  const std::string base = key(pdf, 4096, true, worker);
  EXPECT_EQ(key(pdf, 4096, true, worker), base);
  EXPECT_NE(key("%PDF-1.4 a documenT", 4096, true, worker), base);
  EXPECT_NE(key(pdf, 4097, true, worker), base);
  EXPECT_NE(key(pdf, 4096, false, worker), base);
  EXPECT_NE(key(pdf, 4096, true, folder.Join("other-worker")), base);
  // The same path, rebuilt: another size.
  folder.WriteFile("worker", "a newer build");
  EXPECT_NE(key(pdf, 4096, true, worker), base);
}

}  // namespace
