// The recognition cache on disk: a hit, a miss under another key, a damaged
// entry ignored and replaced, and the size bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/ocr_cache.h"
#include "files/sha256.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

const std::string kKey = "rules 1|tesseract 5|jpn+eng|document 0123|page 0";

std::size_t Entries(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".page";
  return count;
}

TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(files::Sha256Hex(std::string_view("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(files::Sha256Hex(std::string_view("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks, the padding in the second.
  EXPECT_EQ(files::Sha256Hex(std::string_view("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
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
  for (const Damage& damage : damages) {
    test::TempDir folder;
    files::OcrCache cache(folder.Path());
    cache.Store(kKey, "text");
    const std::string path = cache.EntryPath(kKey);
    std::string bytes = test::ReadFileBytes(path);
    damage.apply(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(cache.Find(kKey), std::nullopt) << damage.name;
    EXPECT_FALSE(fs::exists(path)) << damage.name;
    cache.Store(kKey, "text again");
    EXPECT_EQ(cache.Find(kKey), std::optional<std::string>("text again")) << damage.name;
  }
}

TEST(OcrCacheTest, PastTheBoundTheEntriesUsedLongestAgoGoFirst) {
  test::TempDir folder;
  const std::string text(3000, 'x');
  // Four entries fit, a fifth does not.
  files::OcrCache cache(folder.Path(), 4 * (text.size() + 200));
  const auto now = fs::file_time_type::clock::now();
  for (int page = 0; page < 4; ++page) {
    const std::string key = kKey + std::to_string(page);
    cache.Store(key, text);
    fs::last_write_time(cache.EntryPath(key), now - std::chrono::hours(10 - page));
  }
  // Page 0 is used again: now pages 1 and 2 are those used longest ago, and
  // go, down to nine tenths of the bound.
  ASSERT_TRUE(cache.Find(kKey + "0"));
  cache.Store(kKey + "4", text);
  EXPECT_FALSE(fs::exists(cache.EntryPath(kKey + "1")));
  EXPECT_FALSE(fs::exists(cache.EntryPath(kKey + "2")));
  for (const char* kept : {"0", "3", "4"}) EXPECT_TRUE(cache.Find(kKey + kept)) << kept;
  EXPECT_EQ(Entries(folder.Path()), 3u);
}

}  // namespace
