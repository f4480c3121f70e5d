// The worker program of rows 5 and 6 from the engine's side on Windows, as
// tests/pdf_text_worker_posix_test.cpp has it on Linux: a document that
// keeps poppler busy is stopped at the time bound (TerminateProcess) and the
// next one is read; a cancel stops it at once; a worker that is missing,
// dies or talks nonsense costs the document its text, never the program;
// every worker a thread started is gone when the thread ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "encoding/cp932.h"
#include "extract/collecting_sink.h"
#include "extract/extract.h"
#include "extract/pdf_text_profile.h"
#include "tests/support/child_processes.h"
#include "tests/support/cli_run.h"
#include "tests/support/extract_run.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/test_env.h"

namespace {

using test_support::ExtractRun;
using test_support::RunExtract;

constexpr int kPdfText = extract::PROFILE_PDF_TEXT;

const std::string& HangingDocument() {
  static const std::string document = test_support::NestedFormsDocument(5, 10);
  return document;
}

const std::string& ReadableDocument() {
  static const std::string document = test_support::NestedFormsDocument(1, 1);
  return document;
}

void OnFreshThread(const std::function<void()>& body) {
  const std::set<unsigned long> before = test_support::RunningChildProcesses();
  std::thread(body).join();
  EXPECT_EQ(test_support::RunningChildProcesses(), before) << "a worker outlived its thread";
}

// An environment variable for the time of a test; the workers started
// meanwhile inherit it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* previous = std::getenv(name)) previous_ = previous;
    _putenv_s(name_, value.c_str());
  }
  ~ScopedVariable() { _putenv_s(name_, previous_ ? previous_->c_str() : ""); }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

void ExpectOnlyMessage(const ExtractRun& run, const extract::Message& expected) {
  EXPECT_EQ(run.text, "");
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].caption, expected.caption);
  EXPECT_EQ(run.messages[0].text, expected.text);
}

TEST(PdfTextWorkerWindowsTest, HangingDocumentIsStoppedAndTheNextOneRead) {
  OnFreshThread([] {
    const auto start = std::chrono::steady_clock::now();
    ExpectOnlyMessage(RunExtract(HangingDocument(), kPdfText, true, 65536, 1), extract::PdfAbortedMessage());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const ExtractRun next = RunExtract(ReadableDocument(), kPdfText, true, 65536, 1);
    EXPECT_EQ(next.text, "nested form text\n");
    EXPECT_TRUE(next.messages.empty());
  });
}

TEST(PdfTextWorkerWindowsTest, CancelStopsTheDocumentBeingRead) {
  OnFreshThread([] {
    std::atomic<bool> cancel{false};
    extract::ExtractOptions options;
    options.profile = kPdfText;
    options.timeout_seconds = 600;
    options.cancel = &cancel;
    std::thread press([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      cancel = true;
    });
    std::string buffer(options.capacity_bytes + 1, '\0');
    extract::CollectingSink sink;
    const std::string& document = HangingDocument();
    const std::size_t length = extract::ExtractText(
        {reinterpret_cast<const unsigned char*>(document.data()), document.size()}, options, buffer, sink);
    press.join();
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(RunExtract(ReadableDocument(), kPdfText, true, 65536, 1).text, "nested form text\n");
  });
}

TEST(PdfTextWorkerWindowsTest, CommandLineGoesOnAfterAHangingDocument) {
  test::TempDir program;
  program.MakeFolder("docs");
  program.WriteFile("kestrune.csv", "nested,%L2\r\n");
  program.WriteFile("docs/a.pdf", HangingDocument());
  program.WriteFile("docs/b.pdf", ReadableDocument());
  const test_support::CliRun run =
      test_support::RunCli({"names", "--profile", "5", "--timeout", "1", "--jobs", "1", "docs"}, program.Path());
  EXPECT_EQ(run.out, "a.pdf\ta.pdf\nb.pdf\tnested form text\n");
  const std::string message = "PDFの解析に時間がかかりすぎるため中止しました。";
  const std::size_t first = run.err.find(message);
  EXPECT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(message, first + 1), std::string::npos) << run.err;
}

enum class Said { kUnavailable, kFailed, kTimedOut };

// The failures of tests/win32/broken_worker.cpp; each document is larger
// than the pipe holds, so that writing it to a worker that has gone meets
// the closed pipe.
struct BrokenWorkerCase {
  const char* name;
  const char* mode;  // nothing: no program at the worker's path
  // PdfTextUnavailableMessage, PdfUnreadableMessage (a worker that went or
  // talked nonsense) or PdfAbortedMessage (the time bound, one second, only),
  // as on Linux.
  Said said;
};

void PrintTo(const BrokenWorkerCase& row, std::ostream* out) { *out << row.name; }

class BrokenWorkerWindowsTest : public testing::TestWithParam<BrokenWorkerCase> {};

TEST_P(BrokenWorkerWindowsTest, EachDocumentGivesNoTextAndOneMessage) {
  const BrokenWorkerCase& row = GetParam();
  test::TempDir folder;
  const ScopedVariable chosen("KESTRUNE_PDF_WORKER",
                              row.mode ? std::string(KESTRUNE_BROKEN_WORKER_PATH) : folder.Join("worker.exe"));
  const ScopedVariable mode("KESTRUNE_BROKEN_WORKER", row.mode ? row.mode : "");
  const extract::Message expected = row.said == Said::kUnavailable ? extract::PdfTextUnavailableMessage()
                                     : row.said == Said::kFailed    ? extract::PdfUnreadableMessage()
                                                                    : extract::PdfAbortedMessage();
  const std::string document = ReadableDocument() + std::string(256 * 1024, '\n');
  OnFreshThread([&] {
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(attempt);
      ExpectOnlyMessage(RunExtract(document, kPdfText, true, 65536, 1), expected);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BrokenWorkerWindowsTest,
    testing::Values(BrokenWorkerCase{"Missing", nullptr, Said::kUnavailable},
                    BrokenWorkerCase{"ExitsAtOnce", "exits-at-once", Said::kFailed},
                    BrokenWorkerCase{"KilledWhileReading", "killed-while-reading", Said::kFailed},
                    BrokenWorkerCase{"AnswersSomethingElse", "answers-something-else", Said::kFailed},
                    BrokenWorkerCase{"TakesNothing", "takes-nothing", Said::kTimedOut},
                    BrokenWorkerCase{"TakesAllButNeverAnswers", "takes-all-but-never-answers", Said::kTimedOut}),
    [](const testing::TestParamInfo<BrokenWorkerCase>& info) { return std::string(info.param.name); });

}  // namespace
