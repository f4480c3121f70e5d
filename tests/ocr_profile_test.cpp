// PROFILE_OCR end to end, through the real worker program and Tesseract: a
// small generated scan (tests/scans/make_scan.cpp, built with the tests) is
// recognised; a page with a text layer reads as row 5 beside it; the cache
// answers a second reading; missing language data and a page too large to
// render cost their pages' text only; a document read before comes back
// from the cache without a worker. Each test runs its extraction on a
// thread of its own, which starts a worker with the environment the test set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window/long_commands/command_clock.h"
#include "compat/this_thread_object.h"
#include "encoding/cp932.h"
#include "extract/collecting_sink.h"
#include "extract/document_cache.h"
#include "extract/extract.h"
#include "extract/pdf_text_profile.h"
#include "extract/pdf_worker_process.h"
#include "ocr_cache/ocr_cache.h"
#include "pipeline/document_pipeline.h"
#include "res/resource.h"
#include "tests/support/cli_run.h"
#include "tests/support/scan_pdf.h"
#include "tests/support/test_env.h"

namespace {

using encoding::Sjis;
using test_support::ImagePage;
using test_support::ScanPage;

const test_support::ScanImage& Words() {
  static const test_support::ScanImage image =
      test_support::ParsePgm(test::ReadFileBytes(KESTRUNE_SCAN_DIR "/words.pgm")).value();
  return image;
}

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* previous = std::getenv(name)) previous_ = previous;
    Set(value);
  }
  ~ScopedVariable() { Set(previous_); }

 private:
  void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
    // The process's environment too, which the worker is started with; an
    // empty value removes the variable.
    _putenv_s(name_, value ? value->c_str() : "");
#else
    if (value) setenv(name_, value->c_str(), 1);
    else unsetenv(name_);
#endif
  }
  const char* name_;
  std::optional<std::string> previous_;
};

struct Reading {
  std::string text;  // CP932
  std::vector<extract::Message> messages;
  bool worker_running = false;  // a worker was started for the reading
  std::uint32_t pages_found = 0, pages_done = 0;
};

struct CountedPages : extract::PageProgress {
  void PagesFound(std::uint32_t pages) override { found += pages; }
  void PageDone() override { ++done; }
  std::uint32_t found = 0, done = 0;
};

Reading Read(const std::string& document, bool use_cache = true,
             const std::function<void(extract::ExtractOptions&)>& adjust = {}) {
  Reading reading;
  std::thread([&] {
    CountedPages pages;
    extract::ExtractOptions options;
    options.profile = extract::PROFILE_OCR;
    options.use_cache = use_cache;
    options.timeout_seconds = 60;
    options.page_progress = &pages;
    if (adjust) adjust(options);
    std::string buffer(options.capacity_bytes + 1, '\0');
    extract::CollectingSink sink;
    const std::size_t length = extract::ExtractText(
        {reinterpret_cast<const unsigned char*>(document.data()), document.size()}, options, buffer, sink);
    reading.text.assign(buffer.data(), length);
    reading.messages = sink.messages;
    // The thread's worker, which a reading starts and keeps.
    reading.worker_running = compat::ThisThreadsObject<extract::PdfWorkerProcess>().Running();
    reading.pages_found = pages.found;
    reading.pages_done = pages.done;
  }).join();
  return reading;
}

bool Has(const std::string& text, const char* utf8) { return text.find(Sjis(utf8)) != std::string::npos; }

// The entries of pages (".page") or of whole documents (".document").
std::size_t CacheEntries(const std::string& folder, const char* kind = ".page") {
  std::error_code error;
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    count += entry.path().extension() == kind;
  }
  return count;
}

class OcrProfileTest : public testing::Test {
 protected:
  test::TempDir cache;
  ScopedVariable cache_folder{"KESTRUNE_CACHE_DIR", cache.Path()};
};

TEST_F(OcrProfileTest, ScanIsRecognisedWithItsWords) {
  const Reading reading = Read(test_support::ScanDocument({ImagePage(Words())}));
  EXPECT_TRUE(reading.messages.empty());
  // The words whole, the space between the kanji of "株式会社" dropped.
  for (const char* word : {"請求書", "株式会社ABC 御中", "2024年4月1日"}) {
    EXPECT_TRUE(Has(reading.text, word)) << word << " in " << encoding::Cp932ToUtf8(reading.text).text;
  }
  // The title (1.75 times as tall as the other lines) read whole, and
  // nothing of its top strokes read as a line of its own above it.
  EXPECT_EQ(reading.text.rfind(Sjis("請求書\n"), 0), 0u) << encoding::Cp932ToUtf8(reading.text).text;
}

// The image turned clockwise by `degrees` (90, 180 or 270), as a scanner
// fed the page sideways or upside down stores it.
test_support::ScanImage Turned(const test_support::ScanImage& image, int degrees) {
  test_support::ScanImage turned;
  const bool sideways = degrees != 180;
  turned.width = sideways ? image.height : image.width;
  turned.height = sideways ? image.width : image.height;
  turned.pixels.resize(image.pixels.size());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int tx = degrees == 90 ? image.height - 1 - y : degrees == 180 ? image.width - 1 - x : y;
      const int ty = degrees == 90 ? x : degrees == 180 ? image.height - 1 - y : image.width - 1 - x;
      turned.pixels[static_cast<std::size_t>(ty) * turned.width + tx] =
          image.pixels[static_cast<std::size_t>(y) * image.width + x];
    }
  }
  return turned;
}

TEST_F(OcrProfileTest, TurnedPagesReadAsUpright) {
  for (const int degrees : {90, 180, 270}) {
    const Reading reading = Read(test_support::ScanDocument({ImagePage(Turned(Words(), degrees))}), false);
    EXPECT_TRUE(reading.messages.empty()) << degrees;
    for (const char* word : {"請求書", "2024年4月1日"}) {
      EXPECT_TRUE(Has(reading.text, word)) << degrees << ": " << word << " in "
                                           << encoding::Cp932ToUtf8(reading.text).text;
    }
  }
}

#ifndef _WIN32
// The page bound counts the worker's own CPU time: a bound of 0 s ends the
// worker on its first page, the document is aborted, and `extract` fails.
// Linux only: on Windows the worker sets no CPU bound and the engine's clock
// bounds a recognised page (BoundsOfADocumentBeyondItsPages covers an
// aborted document there).
TEST_F(OcrProfileTest, PagePastItsCpuBoundAbortsTheDocumentAndExtractFails) {
  const ScopedVariable bound("KESTRUNE_OCR_PAGE_CPU_SECONDS", "0");
  const Reading reading = Read(test_support::ScanDocument({ImagePage(Words())}), false);
  ASSERT_EQ(reading.messages.size(), 1u);
  EXPECT_EQ(reading.messages[0].text, extract::PdfAbortedMessage().text);
  EXPECT_TRUE(reading.text.empty());

  test::TempDir folder;
  folder.WriteFile("scan.pdf", test_support::ScanDocument({ImagePage(Words())}));
  const test_support::CliRun run =
      test_support::RunCli({"extract", "--profile", "6", "--no-cache", "scan.pdf"}, folder.Path());
  EXPECT_EQ(run.exit_status, 1) << run.err;
}
#endif

TEST_F(OcrProfileTest, TextLayerPageReadsAsRowFiveBesideARecognisedPage) {
  const ScanPage layer = test_support::TextLayerPage("Invoice No. 1024");
  const Reading reading = Read(test_support::ScanDocument({layer, ImagePage(Words())}));
  EXPECT_EQ(reading.text.rfind("Invoice No. 1024\n", 0), 0u) << encoding::Cp932ToUtf8(reading.text).text;
  EXPECT_TRUE(Has(reading.text, "請求書"));
  EXPECT_TRUE(reading.messages.empty());
  // Only the recognised page went to the cache.
  EXPECT_EQ(CacheEntries(cache.Path()), 1u);
}

// The path and key of the one entry of `kind` in `folder`, as the entry
// holds it.
struct OnlyEntry {
  std::string path;
  std::string key;
};
OnlyEntry OnlyEntryOf(const std::string& folder, const char* kind) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != kind) continue;
    const std::string bytes = test::ReadFileBytes(entry.path().string());
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= std::uint32_t{static_cast<unsigned char>(bytes[4 + i])} << (8 * i);
    return {entry.path().string(), bytes.substr(16, length)};
  }
  return {};
}

// A document read before comes whole from its document entry, and no
// worker is started; without that entry the worker takes its pages from
// their entries; --no-cache, other options and another data folder read
// anew.
TEST_F(OcrProfileTest, SecondReadingComesFromTheCacheUnlessBypassedOrTheOptionsChanged) {
  const std::string document = test_support::ScanDocument({test_support::TextLayerPage("Invoice No. 1024"),
                                                           ImagePage(Words())});
  const Reading first = Read(document);
  ASSERT_TRUE(Has(first.text, "請求書"));
  EXPECT_TRUE(first.worker_running);
  ASSERT_EQ(CacheEntries(cache.Path(), ".page"), 1u);
  ASSERT_EQ(CacheEntries(cache.Path(), ".document"), 1u);

  const Reading again = Read(document);
  EXPECT_EQ(again.text, first.text);
  EXPECT_TRUE(again.messages.empty());
  EXPECT_FALSE(again.worker_running) << "a document read before needs no worker";
  EXPECT_EQ(again.pages_found, 2u);
  EXPECT_EQ(again.pages_done, 2u);

  // The document entry's text replaced: a reading that shows it took it
  // from there.
  const OnlyEntry whole = OnlyEntryOf(cache.Path(), ".document");
  extract::DocumentAnswer marked{2, {}, "from the document entry\n"};
  files::OcrCache(cache.Path()).Store(whole.key, extract::EncodeDocumentAnswer(marked), files::OcrEntryKind::kDocument);
  EXPECT_EQ(Read(document).text, "from the document entry\n");
  // Other options are another entry: the line breaks and the capacity.
  const Reading unbroken = Read(document, true, [](extract::ExtractOptions& options) { options.add_newline = false; });
  EXPECT_TRUE(unbroken.worker_running);
  EXPECT_TRUE(Has(unbroken.text, "Invoice No. 1024請求書")) << encoding::Cp932ToUtf8(unbroken.text).text;
  const Reading short_text = Read(document, true, [](extract::ExtractOptions& options) { options.capacity_bytes = 7; });
  EXPECT_EQ(short_text.text, "Invoice");

  // A damaged document entry is a miss: the worker reads the document again,
  // and its entry is written anew.
  std::string bytes = test::ReadFileBytes(whole.path);
  bytes[bytes.size() - 2] ^= 0x20;
  std::ofstream(whole.path, std::ios::binary | std::ios::trunc) << bytes;
  const Reading after_damage = Read(document);
  EXPECT_EQ(after_damage.text, first.text);
  EXPECT_TRUE(after_damage.worker_running);
  EXPECT_FALSE(Read(document).worker_running);

  // Without the document entry, the page's entry answers in the worker.
  std::filesystem::remove(whole.path);
  files::OcrCache(cache.Path()).Store(OnlyEntryOf(cache.Path(), ".page").key, "from the page entry\n");
  EXPECT_EQ(Read(document).text, "Invoice No. 1024\nfrom the page entry\n");
  EXPECT_EQ(Read(document).text, "Invoice No. 1024\nfrom the page entry\n") << "kept whole again";

  const Reading bypassed = Read(document, false);
  EXPECT_TRUE(Has(bypassed.text, "請求書")) << "--no-cache recognises anew";
  EXPECT_TRUE(bypassed.worker_running);
  // Another data folder is another reading: a miss, here without data.
  test::TempDir empty;
  ScopedVariable no_data("TESSDATA_PREFIX", empty.Path());
  const Reading other = Read(document);
  EXPECT_EQ(other.text, "Invoice No. 1024\n");
  EXPECT_EQ(other.messages.size(), 1u);
}

// A cache that cannot be used (its folder a file, the document's entry a
// folder) costs the cache and nothing else: the text is read as without it,
// twice, and nothing of the folder's is changed.
TEST_F(OcrProfileTest, CacheThatCannotBeUsedLeavesTheReadingAsWithoutIt) {
  const std::string document = test_support::ScanDocument({test_support::TextLayerPage("Invoice No. 1024"),
                                                           ImagePage(Words())});
  const Reading plain = Read(document, false);
  ASSERT_TRUE(Has(plain.text, "請求書"));
  struct Case {
    const char* name;
    // Spoils the cache folder `folder`/cache; gives the path spoilt, which
    // must stay as it is.
    std::string (*spoil)(const test::TempDir& folder, const std::string& document);
  };
  const Case cases[] = {
      {"the cache folder is a file",
       [](const test::TempDir& folder, const std::string&) {
         folder.WriteFile("cache", "not a folder");
         return folder.Join("cache");
       }},
      {"the document's entry is a folder",
       [](const test::TempDir& folder, const std::string& document) {
         folder.MakeFolder("cache");
         // Where the entry of the document's reading goes.
         const std::string key = extract::DocumentCacheKey(
             {reinterpret_cast<const unsigned char*>(document.data()), document.size()},
             extract::ExtractOptions{}.capacity_bytes, true, extract::FindPdfWorkerProgram().value());
         const std::string entry =
             files::OcrCache(folder.Join("cache")).EntryPath(key, files::OcrEntryKind::kDocument);
         std::filesystem::create_directory(entry);
         return entry;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir folder;
    const std::string spoilt = c.spoil(folder, document);
    const auto type = std::filesystem::status(spoilt).type();
    ScopedVariable cache_folder("KESTRUNE_CACHE_DIR", folder.Join("cache"));
    for (int reading = 0; reading < 2; ++reading) {
      const Reading read = Read(document);
      EXPECT_EQ(read.text, plain.text) << reading;
      EXPECT_TRUE(read.messages.empty()) << reading;
      EXPECT_TRUE(read.worker_running) << "no entry to answer it, reading " << reading;
    }
    EXPECT_EQ(std::filesystem::status(spoilt).type(), type);
  }
}

TEST_F(OcrProfileTest, MissingLanguageDataIsSaidOncePerCommandAndTextLayersStillRead) {
  test::TempDir empty;
  ScopedVariable no_data("TESSDATA_PREFIX", empty.Path());
  const ScanPage layer = test_support::TextLayerPage("Invoice No. 1024");
  test::TempDir folder;
  folder.WriteFile("a.pdf", test_support::ScanDocument({layer, ImagePage(Words()), ImagePage(Words())}));
  folder.WriteFile("b.pdf", test_support::ScanDocument({ImagePage(Words())}));
  std::vector<pipeline::DocumentResult> results;
  std::thread([&] {
    pipeline::PipelineOptions options;
    options.extraction.profile = extract::PROFILE_OCR;
    options.workers = 2;
    pipeline::DocumentPipeline documents({folder.Join("a.pdf"), folder.Join("b.pdf")}, options);
    while (std::optional<pipeline::DocumentResult> result = documents.Next()) results.push_back(*result);
    EXPECT_EQ(documents.pages_found(), 4u);
    EXPECT_EQ(documents.pages_done(), 4u);
  }).join();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].text, "Invoice No. 1024\n");
  ASSERT_EQ(results[0].messages.size(), 1u);
  EXPECT_EQ(results[0].messages[0].caption, "Error");
  EXPECT_EQ(results[0].messages[0].text, Sjis("文字認識のデータがありません。"));
  EXPECT_EQ(results[1].text, "");
  EXPECT_TRUE(results[1].messages.empty());
  // Pages lost to the missing data: neither document is kept whole.
  EXPECT_EQ(CacheEntries(cache.Path(), ".document"), 0u);
}

TEST_F(OcrProfileTest, DocumentPopplerCannotReadSaysSoAsRowFive) {
  const Reading reading = Read("%PDF-1.4 not a document");
  EXPECT_EQ(reading.text, "");
  ASSERT_EQ(reading.messages.size(), 1u);
  EXPECT_EQ(reading.messages[0].text, extract::PdfUnreadableMessage().text);
}

TEST_F(OcrProfileTest, PageTooLargeToRenderIsSkipped) {
  // 200 inches square: 60000 pixels across at 300 dpi.
  ScanPage huge;
  huge.width_points = 14400;
  huge.height_points = 14400;
  const Reading reading = Read(test_support::ScanDocument({huge, ImagePage(Words())}));
  EXPECT_TRUE(reading.messages.empty());
  EXPECT_TRUE(Has(reading.text, "請求書"));
}

// A page of 72 points square that draws one image declared 60000 pixels
// square, whose data stops after a few bytes: rendering the page would
// decode the whole declared image.
ScanPage DeclaredHugeImagePage() {
  ScanPage page;
  page.image = test_support::ScanImage{60000, 60000, std::string(64, '\xff')};
  page.width_points = 72;
  page.height_points = 72;
  return page;
}

// The bounds of a recognition beyond those of a page: the whole document's
// time, a page that draws an image past the pixel bound (skipped before its
// image is decoded, so well within a page bound of two seconds), and a text
// that fills the buffer (no page recognised after it: one cache entry).
TEST_F(OcrProfileTest, BoundsOfADocumentBeyondItsPages) {
  struct Case {
    const char* name;
    std::vector<ScanPage> pages;
    std::function<void(extract::ExtractOptions&)> adjust;
    bool words;                  // the words of the scan read
    bool aborted;                // PdfAbortedMessage, else no message
    std::size_t fewest_entries;  // cache entries after: the pages recognised
    std::size_t most_entries;
  };
  const ScanPage words = ImagePage(Words());
  const Case cases[] = {
      // The document's second is spent in its first page or two: the words
      // read so far are kept, and the pages after them are not recognised.
      // Forty pages: each takes a tenth of a second of CPU or more, so the
      // second is spent long before the last on the fastest machine.
      {"forty pages, one second for the document",
       std::vector<ScanPage>(40, words),
       [](extract::ExtractOptions& options) { options.document_timeout_seconds = 1; }, true, true, 1, 39},
      {"an image declared past the pixel bound", {DeclaredHugeImagePage(), words},
       [](extract::ExtractOptions& options) { options.timeout_seconds = 2; }, true, false, 1, 1},
      {"the text full after the first page", {words, words, words},
       [](extract::ExtractOptions& options) { options.capacity_bytes = 24; }, true, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(cache.Path())) std::filesystem::remove(entry.path());
    const Reading reading = Read(test_support::ScanDocument(c.pages), true, c.adjust);
    EXPECT_EQ(Has(reading.text, "請求書"), c.words) << encoding::Cp932ToUtf8(reading.text).text;
    ASSERT_EQ(reading.messages.size(), c.aborted ? 1u : 0u);
    if (c.aborted) {
      EXPECT_EQ(reading.messages[0].text, extract::PdfAbortedMessage().text);
    }
    EXPECT_GE(CacheEntries(cache.Path()), c.fewest_entries);
    EXPECT_LE(CacheEntries(cache.Path()), c.most_entries);
    // A document cut at its bound is not kept whole: the next reading goes
    // on from its pages' entries.
    EXPECT_EQ(CacheEntries(cache.Path(), ".document"), c.aborted ? 0u : 1u);
  }
}

// The command line with a document cut at its bound: its text so far is
// printed and its message given, and it counts as not read in full; names
// names it from that text.
TEST_F(OcrProfileTest, CommandLineKeepsTheTextOfADocumentCutAtItsBound) {
  test::TempDir folder;
  folder.MakeFolder("docs");
  folder.WriteFile("kestrune.csv", Sjis("請求書,%L2\r\n"));
  // Forty pages, so that the second is spent before the last even where a
  // page is read in a tenth of a second.
  folder.WriteFile("docs/scan.pdf", test_support::ScanDocument(std::vector<ScanPage>(40, ImagePage(Words()))));
  const std::string aborted = "PDFの解析に時間がかかりすぎるため中止しました。";
  const test_support::CliRun extracted = test_support::RunCli(
      {"extract", "--profile", "6", "--no-cache", "--document-timeout", "1", "docs/scan.pdf"}, folder.Path());
  EXPECT_EQ(extracted.exit_status, 1) << extracted.err;
  EXPECT_NE(extracted.out.find("請求書"), std::string::npos) << extracted.out;
  EXPECT_NE(extracted.err.find(aborted), std::string::npos) << extracted.err;
  const test_support::CliRun named = test_support::RunCli(
      {"names", "--profile", "6", "--no-cache", "--document-timeout", "1", "docs"}, folder.Path());
  EXPECT_EQ(named.exit_status, 1) << named.err;
  EXPECT_EQ(named.out.rfind("scan.pdf\t請求書", 0), 0u) << named.out;
  EXPECT_NE(named.err.find(aborted), std::string::npos) << named.err;
}

TEST_F(OcrProfileTest, CommandLineExtractsWithProfileSixAndNoCache) {
  test::TempDir folder;
  folder.WriteFile("scan.pdf", test_support::ScanDocument({ImagePage(Words())}));
  const test_support::CliRun run =
      test_support::RunCli({"extract", "--profile", "6", "--no-cache", "scan.pdf"}, folder.Path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find("請求書"), std::string::npos) << run.out;
  EXPECT_EQ(CacheEntries(cache.Path()), 0u);
}

// The command line's second run reads every document from the cache, and
// says byte for byte what the first said: texts, names, messages, status.
TEST_F(OcrProfileTest, CommandLineSaysTheSameFromTheCache) {
  test::TempDir folder;
  folder.MakeFolder("docs");
  folder.WriteFile("kestrune.csv", Sjis("請求書,%L2\r\n"));
  folder.WriteFile("docs/scan.pdf", test_support::ScanDocument({ImagePage(Words())}));
  folder.WriteFile("docs/mixed.pdf", test_support::ScanDocument({test_support::TextLayerPage("Invoice No. 1024"),
                                                                 ImagePage(Turned(Words(), 180))}));
  folder.WriteFile("docs/broken.pdf", "%PDF-1.4 not a document");
  const std::vector<std::vector<std::string>> commands = {
      {"names", "--profile", "6", "docs"},
      {"extract", "--profile", "6", "docs/mixed.pdf"},
      {"extract", "--profile", "6", "docs/broken.pdf"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command.back());
    const test_support::CliRun first = test_support::RunCli(command, folder.Path());
    const test_support::CliRun second = test_support::RunCli(command, folder.Path());
    if (command.back() != "docs/broken.pdf") {
      EXPECT_NE(first.out.find("請求書"), std::string::npos) << first.out;
    }
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, first.err);
    EXPECT_EQ(second.exit_status, first.exit_status);
  }
  // The two documents poppler reads are kept whole; the broken one is not.
  EXPECT_EQ(CacheEntries(cache.Path(), ".document"), 2u);
}

// The window's generation with row 6: the progress window counts the pages
// as well as the documents, and the text layers give the names.
class OcrProgressTest : public test::DialogTest {};

TEST_F(OcrProgressTest, TheProgressWindowCountsPagesBesideDocuments) {
  using namespace std::chrono_literals;
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\nSCANNER=6\r\n");
  program_dir.WriteFile("kestrune.csv", Sjis("No. ,番号%L1\r\n"));
  program_dir.MakeFolder("scans");
  for (int document = 1; document <= 3; ++document) {
    program_dir.WriteFile("scans/doc" + std::to_string(document) + ".pdf",
                          test_support::ScanDocument({test_support::TextLayerPage("No. " + std::to_string(document)),
                                                      test_support::TextLayerPage("Invoice")}));
  }
  // Every reading of the clock a second after the first: the window opens.
  auto readings = std::make_shared<int>(0);
  app::SetCommandTimeSource(
      [readings] { return app::CommandClock::time_point{} + ((*readings)++ == 0 ? 0ms : 1000ms); });
  std::vector<std::string> names;
  RunMainWindow([&](CRenameDlg& dialog) {
    backend.QueueAnswer(IDYES);
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
      names.push_back(dialog.m_renameList.GetItemText(row, 0).str());
    }
  });
  app::SetCommandTimeSource(nullptr);
  EXPECT_EQ(names, (std::vector<std::string>{Sjis("番号1"), Sjis("番号2"), Sjis("番号3")}));
  ASSERT_FALSE(backend.ModelessViews().empty());
  const ui::headless::ModelessView& last = backend.ModelessViews().back();
  EXPECT_EQ(last.template_id, IDD_PROGRESS_DIALOG);
  ASSERT_EQ(last.texts.size(), 2u);
  EXPECT_EQ(encoding::Cp932ToUtf8(last.texts[0]).text, "名称を生成しています (3 / 3)");
  EXPECT_EQ(encoding::Cp932ToUtf8(last.texts[1]).text, "文字認識しています (6 / 6 ページ)");
}

}  // namespace
