// The parallel reading of kestrune-cli (cli::ExtractEach) when the system
// refuses threads, and when a callback throws: the work goes on with the
// threads that started (or on the calling thread), the results come in list
// order, and every thread started has ended before ExtractEach returns.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/document_pool.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

constexpr std::size_t kDocuments = 7;
constexpr std::size_t kNotLoaded = 4;  // a folder called like a document

// Starts threads as the system does until `allowed` have started, then
// throws as std::thread does when the system gives no more.
struct LimitedStarter {
  std::size_t allowed;
  std::atomic<std::size_t> started{0};
  std::atomic<std::size_t> ended{0};

  cli::StartThread Starter() {
    return [this](std::function<void()> body) {
      if (started == allowed) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++started;
      return std::thread([this, body = std::move(body)] {
        body();
        ++ended;
      });
    };
  }
};

class DocumentPoolTest : public testing::Test {
 protected:
  DocumentPoolTest() {
    for (std::size_t i = 0; i < kDocuments; ++i) {
      const std::string name = std::to_string(i) + ".pdf";
      if (i == kNotLoaded) {
        folder.MakeFolder(name);
      } else {
        folder.WriteFile(name, test_support::TextLayerDocument({"text " + std::to_string(i)}));
      }
      paths.push_back(folder.Join(name));
    }
  }

  test::TempDir folder;
  std::vector<std::string> paths;
};

TEST_F(DocumentPoolTest, WorksOnWithTheThreadsThatStarted) {
  const std::string notice = "kestrune-cli: no thread could be started (" +
                             std::make_error_code(std::errc::resource_unavailable_try_again).message() +
                             "); the documents are read one at a time\n";
  struct Row {
    std::size_t allowed;  // threads the system gives
    std::string expected_err;
  };
  for (const Row& row : {Row{4, ""}, Row{2, ""}, Row{1, ""}, Row{0, notice}}) {
    SCOPED_TRACE(row.allowed);
    LimitedStarter starter{row.allowed};
    std::vector<std::string> texts(kDocuments);
    std::vector<std::size_t> delivered;
    std::vector<bool> loaded;
    testing::internal::CaptureStderr();
    cli::ExtractEach(
        paths, {}, 4,
        [&](std::size_t index, const cli::ExtractedDocument& document) {
          texts[index].assign(document.text, document.text_length);
        },
        [&](std::size_t index, const cli::DocumentReport& report) {
          delivered.push_back(index);
          loaded.push_back(report.loaded);
        },
        starter.Starter());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.expected_err);
    EXPECT_EQ(starter.started.load(), row.allowed);
    EXPECT_EQ(starter.ended.load(), row.allowed);
    EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(loaded, (std::vector<bool>{true, true, true, true, false, true, true}));
    for (std::size_t i = 0; i < kDocuments; ++i) {
      EXPECT_EQ(texts[i], i == kNotLoaded ? "" : "text " + std::to_string(i) + "\n") << i;
    }
  }
}

// An exception of `examine` (on a worker) or of `deliver` (on the calling
// thread) leaves ExtractEach after the documents before it were delivered,
// and only once every thread has ended.
TEST_F(DocumentPoolTest, JoinsEveryThreadWhenACallbackThrows) {
  struct Row {
    const char* name;
    std::size_t throwing_examine;  // kDocuments: none
    std::size_t throwing_deliver;
    std::vector<std::size_t> expected_delivered;
  };
  const Row rows[] = {
      {"examine", 2, kDocuments, {0, 1}},
      {"deliver", kDocuments, 3, {0, 1, 2, 3}},
  };
  for (const Row& row : rows) {
    for (std::size_t allowed : {std::size_t{3}, std::size_t{0}}) {
      SCOPED_TRACE(std::string(row.name) + " with threads: " + std::to_string(allowed));
      LimitedStarter starter{allowed};
      std::vector<std::size_t> delivered;
      testing::internal::CaptureStderr();
      EXPECT_THROW(cli::ExtractEach(
                       paths, {}, 3,
                       [&](std::size_t index, const cli::ExtractedDocument&) {
                         if (index == row.throwing_examine) throw std::runtime_error(row.name);
                       },
                       [&](std::size_t index, const cli::DocumentReport&) {
                         delivered.push_back(index);
                         if (index == row.throwing_deliver) throw std::runtime_error(row.name);
                       },
                       starter.Starter()),
                   std::runtime_error);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(delivered, row.expected_delivered);
      EXPECT_EQ(starter.started.load(), allowed);
      EXPECT_EQ(starter.ended.load(), allowed);
    }
  }
}

}  // namespace
