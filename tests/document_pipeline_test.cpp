// The document pipeline: results in list order whatever the workers and the
// sizes, failures where they occur, cancel, and the bounds of the look-ahead.
#include "pipeline/document_pipeline.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;

struct Folder {
  test::TempDir dir;
  std::vector<std::string> paths;
  std::vector<std::string> texts;  // the expected text of each, "" for a failure

  // Documents of uneven sizes (a few kilobytes of padding every third one),
  // each with its own text; `missing` names indices that are no file.
  Folder(int count, std::vector<int> missing = {}) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "d" + std::to_string(1000 + i) + ".pdf";
      paths.push_back(dir.Join(name));
      if (std::find(missing.begin(), missing.end(), i) != missing.end()) {
        texts.emplace_back();
        continue;
      }
      const std::string line = "text " + std::to_string(i);
      std::string bytes = test_support::TextLayerDocument({line});
      if (i % 3 == 0) bytes += std::string(static_cast<size_t>(4096 * (i % 7)), ' ');
      dir.WriteFile(name, bytes);
      texts.push_back(line + "\n");
    }
  }
};

pipeline::PipelineOptions Options(unsigned workers) {
  pipeline::PipelineOptions options;
  options.workers = workers;
  return options;
}

TEST(DocumentPipeline, HandsBackEveryResultInListOrderWithAnyNumberOfWorkers) {
  const Folder folder(60, {7, 31});
  for (const unsigned workers : {1u, 2u, 4u, 16u}) {
    pipeline::DocumentPipeline documents(folder.paths, Options(workers));
    std::vector<std::string> texts;
    while (std::optional<pipeline::DocumentResult> result = documents.Next()) {
      const size_t index = texts.size();
      texts.push_back(result->text);
      const bool failed = folder.texts[index].empty();
      EXPECT_EQ(result->loaded, !failed) << index;
      if (failed) {
        ASSERT_EQ(result->messages.size(), 1u);
        EXPECT_EQ(result->messages[0].text, Sjis("ファイルを開けません。"));
        EXPECT_EQ(result->messages[0].caption, Sjis("原因不明のエラー"));
      }
    }
    EXPECT_EQ(texts, folder.texts) << workers << " workers";
    EXPECT_LE(documents.peak_taken_ahead(), 2u * workers) << workers << " workers";
  }
}

TEST(DocumentPipeline, CancelInTheMiddleHandsOutNothingMoreAndStopsItsThreads) {
  const Folder folder(200);
  pipeline::DocumentPipeline documents(folder.paths, Options(4));
  for (int i = 0; i < 5; ++i) {
    std::optional<pipeline::DocumentResult> result = documents.Next();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, folder.texts[static_cast<size_t>(i)]);
  }
  documents.Cancel();
  EXPECT_FALSE(documents.Next());
  EXPECT_TRUE(documents.WaitForNext(std::chrono::milliseconds(0)));
  // Nothing was taken beyond the look-ahead of the results handed out.
  EXPECT_LE(documents.peak_taken_ahead(), 8u);
}

TEST(DocumentPipeline, ACallerThatThrowsLeavesNoThreadRunning) {
  const Folder folder(50);
  // A thread still joinable when the pipeline goes would end the program.
  EXPECT_THROW(
      {
        pipeline::DocumentPipeline documents(folder.paths, Options(4));
        documents.Next();
        throw std::runtime_error("the caller's own failure");
      },
      std::runtime_error);
}

TEST(DocumentPipeline, TheByteBudgetKeepsLargeDocumentsApart) {
  const Folder folder(30);
  pipeline::PipelineOptions options = Options(8);
  options.budget_bytes = 1;  // every document is bigger: each is read alone
  pipeline::DocumentPipeline documents(folder.paths, options);
  std::vector<std::string> texts;
  while (std::optional<pipeline::DocumentResult> result = documents.Next()) texts.push_back(result->text);
  EXPECT_EQ(texts, folder.texts);
  size_t largest = 0;
  for (const std::string& path : folder.paths) largest = std::max(largest, test::ReadFileBytes(path).size());
  EXPECT_LE(documents.peak_bytes_in_flight(), largest);
  EXPECT_GT(documents.peak_bytes_in_flight(), 0u);
}

TEST(DocumentPipeline, TheCallerReadsInPlaceOfAWorkerThatIsNotRunning) {
  const Folder folder(6);
  // Two workers, one of which never starts.
  pipeline::DocumentPipeline::LimitThreadStartsForTesting(1);
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable second_read;
  std::vector<std::thread::id> readers(folder.paths.size());
  bool first_released = false;
  pipeline::PipelineOptions options = Options(2);
  // Whichever thread reads the first document holds it until the second is
  // read: by the other thread, the worker or the caller.
  options.examine = [&](std::size_t index, pipeline::DocumentResult&) {
    std::unique_lock lock(mutex);
    readers[index] = std::this_thread::get_id();
    if (index == 1) second_read.notify_all();
    if (index == 0) {
      first_released = second_read.wait_for(lock, std::chrono::seconds(5),
                                             [&] { return readers[1] != std::thread::id(); });
    }
  };
  {
    pipeline::DocumentPipeline documents(folder.paths, options);
    std::vector<std::string> texts;
    while (std::optional<pipeline::DocumentResult> result = documents.Next()) texts.push_back(result->text);
    EXPECT_EQ(texts, folder.texts);
    EXPECT_LE(documents.peak_taken_ahead(), 4u);
  }
  pipeline::DocumentPipeline::LimitThreadStartsForTesting(-1);
  EXPECT_TRUE(first_released);
  EXPECT_NE(readers[0], readers[1]);
  EXPECT_TRUE(readers[0] == caller || readers[1] == caller);
}

TEST(DocumentPipeline, WorksOnWithTheThreadsThatCouldBeStarted) {
  const Folder folder(20, {3});
  for (const int starts : {0, 1, 2, 3}) {
    pipeline::DocumentPipeline::LimitThreadStartsForTesting(starts);
    {
      pipeline::DocumentPipeline documents(folder.paths, Options(4));
      // The constructor starts every worker; a start refused ends the
      // starts, and the work goes on without it.
      EXPECT_EQ(documents.started_workers(), static_cast<unsigned>(starts));
      std::vector<std::string> texts;
      while (std::optional<pipeline::DocumentResult> result = documents.Next()) texts.push_back(result->text);
      EXPECT_EQ(texts, folder.texts) << starts << " threads";
      EXPECT_EQ(documents.started_workers(), static_cast<unsigned>(starts));
    }
    pipeline::DocumentPipeline::LimitThreadStartsForTesting(-1);
  }
}

TEST(DocumentReader, APlaceHoldsTheDocumentsThatFitAndNoMore) {
  // A place with room for the text buffer and 64 KiB of document: a larger
  // document goes to the reader's own buffer, and the next small one back
  // to the place. The place is a vector, so that a write past it is one
  // past a heap block (which the sanitize build reports).
  test::TempDir dir;
  struct Case {
    std::size_t padding;
    std::string line;
  };
  const std::vector<Case> cases = {{0, "small first"}, {64 << 10, "a little past the place"}, {0, "small again"},
                                   {3 << 20, "far past the place"}, {1000, "small last"}};
  extract::ExtractOptions options;
  options.capacity_bytes = 4096;
  std::vector<unsigned char> text_place(options.capacity_bytes + 1);
  std::vector<unsigned char> document_place(64 << 10);
  pipeline::DocumentReader reader(options, {text_place, document_place});
  for (const Case& c : cases) {
    const std::string path = dir.Join("d.pdf");
    dir.WriteFile("d.pdf", test_support::TextLayerDocument({c.line}) + std::string(c.padding, ' '));
    const pipeline::DocumentResult result = reader.Read(path);
    EXPECT_TRUE(result.loaded) << c.line;
    EXPECT_EQ(result.text, c.line + "\n");
  }
}

TEST(DocumentPipeline, DocumentsLargerThanAReadersPartOfTheRegion) {
  // Every fourth document is larger than the 16 MiB that a reader's part of
  // the one region holds; the others fit.
  test::TempDir dir;
  std::vector<std::string> paths;
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "d" + std::to_string(100 + i) + ".pdf";
    const std::string line = "text " + std::to_string(i);
    const std::size_t padding = i % 4 == 1 ? std::size_t{17} << 20 : std::size_t{100};
    dir.WriteFile(name, test_support::TextLayerDocument({line}) + std::string(padding, ' '));
    paths.push_back(dir.Join(name));
    expected.push_back(line + "\n");
  }
  for (const unsigned workers : {2u, 4u}) {
    pipeline::DocumentPipeline documents(paths, Options(workers));
    std::vector<std::string> texts;
    while (std::optional<pipeline::DocumentResult> result = documents.Next()) texts.push_back(result->text);
    EXPECT_EQ(texts, expected) << workers << " workers";
  }
}

}  // namespace
