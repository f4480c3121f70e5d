// The recognition cache on disk: a hit, a miss under another key, a damaged
// entry ignored and replaced, the size bound, and the abandoned temporary
// files it removes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ocr_cache/ocr_cache.h"
#include "ocr_cache/sha256.h"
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
  const std::string own_temporary = std::string(64, 'a') + ".page.12.345.6.tmp";
  const std::string own_but_recent = std::string(64, 'b') + ".page.12.345.7.tmp";
  const std::string theirs[] = {"draft.tmp", "report.page.1.2.3.tmp", std::string(64, 'a') + ".tmp",
                                std::string(64, 'A') + ".page.1.2.3.tmp"};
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
    const std::string abandoned = plant(in, own_temporary, true);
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
    EXPECT_EQ(fs::exists(abandoned), c.cache_is_link) << c.name;
    for (const auto& entry : fs::directory_iterator(other)) fs::remove(entry.path());
  }
}

}  // namespace
