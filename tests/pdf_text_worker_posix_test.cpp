// The general text row's worker program, from the engine's side: a document
// that keeps poppler busy is stopped at the time bound and the next one is
// read; a worker that is missing, dies or talks nonsense costs the document
// its text, never the program; every worker a thread started is gone (killed
// and reaped) when the thread ends. The text layer request of ocr is bound
// by the document's seconds as the recognition row is.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "encoding/cp932.h"
#include "extract/collecting_sink.h"
#include "extract/extract.h"
#include "extract/pdf_text_profile.h"
#include "extract/pdf_worker_location_posix.h"
#include "extract/searchable_pdf.h"
#include "tests/support/cli_run.h"
#include "tests/support/extract_run.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/test_env.h"

namespace {

using test_support::ExtractRun;
using test_support::RunExtract;

constexpr int kPdfText = extract::PROFILE_PDF_TEXT;

// Five forms deep, ten calls each: poppler takes minutes over it.
const std::string& HangingDocument() {
  static const std::string document = test_support::NestedFormsDocument(5, 10);
  return document;
}

// One form drawn once: the same text machinery, read at once.
const std::string& ReadableDocument() {
  static const std::string document = test_support::NestedFormsDocument(1, 1);
  return document;
}

// The pids of this process's children, zombies included, from /proc.
std::set<pid_t> ChildProcesses() {
  std::set<pid_t> children;
  const std::string parent = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid ...": the command may hold blanks and parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string state, ppid;
    fields >> state >> ppid;
    if (ppid == parent) children.insert(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

// Runs `body` on a thread of its own, which starts (and at its end must stop)
// its own worker.
void OnFreshThread(const std::function<void()>& body) {
  const std::set<pid_t> before = ChildProcesses();
  std::thread(body).join();
  EXPECT_EQ(ChildProcesses(), before) << "a worker outlived its thread, or was not reaped";
}

class ScopedWorkerProgram {
 public:
  explicit ScopedWorkerProgram(const std::string& path) {
    if (const char* previous = std::getenv("KESTRUNE_PDF_WORKER")) previous_ = previous;
    setenv("KESTRUNE_PDF_WORKER", path.c_str(), 1);
  }
  ~ScopedWorkerProgram() {
    if (previous_) setenv("KESTRUNE_PDF_WORKER", previous_->c_str(), 1);
    else unsetenv("KESTRUNE_PDF_WORKER");
  }

 private:
  std::optional<std::string> previous_;
};

void ExpectOnlyMessage(const ExtractRun& run, const extract::Message& expected) {
  EXPECT_EQ(run.text, "");
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].caption, expected.caption);
  EXPECT_EQ(run.messages[0].text, expected.text);
}

TEST(PdfTextWorkerTest, HangingDocumentIsStoppedAndTheNextOneRead) {
  OnFreshThread([] {
    ExpectOnlyMessage(RunExtract(HangingDocument(), kPdfText, true, 65536, 1), extract::PdfAbortedMessage());
    // The killed worker's successor reads the next document in full.
    const ExtractRun next = RunExtract(ReadableDocument(), kPdfText, true, 65536, 1);
    EXPECT_EQ(next.text, "nested form text\n");
    EXPECT_TRUE(next.messages.empty());
  });
  EXPECT_EQ(encoding::Cp932ToUtf8(extract::PdfAbortedMessage().text).text,
            "PDFの解析に時間がかかりすぎるため中止しました。");
}

// A cancel (the pipeline's, for キャンセル) stops the worker in the middle of
// a document: no text and no message, long before the time bound, and the
// next document is read by a new worker.
TEST(PdfTextWorkerTest, CancelStopsTheDocumentBeingRead) {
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
    const ExtractRun next = RunExtract(ReadableDocument(), kPdfText, true, 65536, 1);
    EXPECT_EQ(next.text, "nested form text\n");
  });
}

// The command goes on with the next document, on the same reading thread.
TEST(PdfTextWorkerTest, CommandLineGoesOnAfterAHangingDocument) {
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

// A worker that has gone: no such process, or a zombie that nobody reaped
// (the command that started it died before it).
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  return line.substr(line.rfind(')') + 2, 1) == "Z";
}

// SIGTERM while the recognition row reads a document that would take
// minutes: the command ends within a second and its worker with it. The
// watch catches the signal (it stops the reading, and ends with status 0);
// names ends by the signal's default action, and its worker by the
// parent-death signal it asked for.
TEST(PdfTextWorkerTest, StopRequestEndsTheCommandAndItsWorkerWithinASecond) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;  // -1: ended by the signal
  };
  const Case cases[] = {
      {"watch", {"watch", "--settle", "0.1", "--existing"}, 0},
      {"names", {"names", "--jobs", "1"}, -1},
  };
  const std::optional<std::string> real_worker = extract::FindPdfWorkerProgram();
  ASSERT_TRUE(real_worker);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir program;
    program.MakeFolder("in");
    program.WriteFile("kestrune.csv", "nested,%L2\r\n");
    program.WriteFile("in/hang.pdf", HangingDocument());
    // The real worker, which tells its pid first.
    program.WriteFile("worker", "#!/bin/sh\necho $$ > " + program.Join("worker.pid") + "\nexec " + *real_worker + "\n");
    std::filesystem::permissions(program.Join("worker"), std::filesystem::perms::owner_all);
    const ScopedWorkerProgram chosen(program.Join("worker"));
    std::vector<std::string> arguments = c.arguments;
    for (const char* option : {"--profile", "6", "--timeout", "600", "in"}) arguments.push_back(option);
    test_support::CliProcess command(arguments, program.Path());
    ASSERT_TRUE(test_support::Eventually([&] { return !program.ReadFile("worker.pid").empty(); })) << command.Err();
    const pid_t worker = static_cast<pid_t>(std::stoi(program.ReadFile("worker.pid")));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the document
    ASSERT_FALSE(Gone(worker));
    command.Signal(SIGTERM);
    EXPECT_EQ(command.Wait(std::chrono::seconds(1)), c.status) << command.Err();
    EXPECT_TRUE(test_support::Eventually([&] { return Gone(worker); }, std::chrono::milliseconds(500)));
    EXPECT_EQ(program.ReadFile("in/hang.pdf"), HangingDocument()) << "the document is left as it was";
  }
}

// Stand-ins for a worker that fails, as shell scripts made here; each
// document is larger than a pipe holds, so that writing it to a worker that
// has gone meets the closed pipe (EPIPE, and a SIGPIPE that must not end
// this test).
enum class Said { kUnavailable, kFailed, kTimedOut };

struct BrokenWorkerCase {
  const char* name;
  const char* script;  // nothing: no program at the worker's path
  // PdfTextUnavailableMessage, PdfUnreadableMessage (a worker that went or
  // talked nonsense) or PdfAbortedMessage (the time bound, one second, only)
  Said said;
};

void PrintTo(const BrokenWorkerCase& row, std::ostream* out) { *out << row.name; }

class BrokenWorkerTest : public testing::TestWithParam<BrokenWorkerCase> {};

TEST_P(BrokenWorkerTest, EachDocumentGivesNoTextAndOneMessage) {
  const BrokenWorkerCase& row = GetParam();
  test::TempDir folder;
  const std::string worker = folder.Join("worker");
  if (row.script) {
    folder.WriteFile("worker", row.script);
    std::filesystem::permissions(worker, std::filesystem::perms::owner_all);
  }
  const ScopedWorkerProgram chosen(worker);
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
    Rows, BrokenWorkerTest,
    testing::Values(BrokenWorkerCase{"Missing", nullptr, Said::kUnavailable},
                    BrokenWorkerCase{"ExitsAtOnce", "#!/bin/sh\nexit 0\n", Said::kFailed},
                    BrokenWorkerCase{"KilledWhileReading", "#!/bin/sh\nhead -c 100 >/dev/null\nkill -KILL $$\n",
                                     Said::kFailed},
                    // Killed from outside half a second into the document.
                    BrokenWorkerCase{"KilledFromOutside",
                                     "#!/bin/sh\n(sleep 0.5; kill -KILL $$) &\nexec sleep 60\n",
                                     Said::kFailed},
                    BrokenWorkerCase{"AnswersSomethingElse",
                                     "#!/bin/sh\necho this is not an answer at all\nexec cat >/dev/null\n",
                                     Said::kFailed},
                    BrokenWorkerCase{"TakesNothing", "#!/bin/sh\nexec sleep 60\n", Said::kTimedOut},
                    BrokenWorkerCase{"TakesAllButNeverAnswers", "#!/bin/sh\ncat >/dev/null\n", Said::kTimedOut}),
    [](const testing::TestParamInfo<BrokenWorkerCase>& info) { return std::string(info.param.name); });

// A recognition worker that opens the document and reports page after page
// but never answers: past the document's second, and a page's clock guard
// (one second here) after it, the engine kills it, and the document gives no
// text and the time-out message. Left alone, it would end after four seconds
// without an answer: the parse failure.
TEST(PdfTextWorkerTest, RecognitionWorkerThatNeverAnswersIsKilledPastTheDocumentBound) {
  test::TempDir folder;
  folder.WriteFile("worker",
                   "#!/bin/sh\n"
                   "printf 'KPP1\\000\\000\\000\\000\\010\\000\\000\\000'\n"
                   "i=0\n"
                   "while [ $i -lt 20 ]; do\n"
                   "  sleep 0.2\n"
                   "  printf 'KPP1\\001\\000\\000\\000\\010\\000\\000\\000'\n"
                   "  i=$((i + 1))\n"
                   "done\n");
  std::filesystem::permissions(folder.Join("worker"), std::filesystem::perms::owner_all);
  const ScopedWorkerProgram chosen(folder.Join("worker"));
  struct ScopedPageClock {
    ScopedPageClock() { extract::SetRecognisedPageClockForTesting(1); }
    ~ScopedPageClock() { extract::SetRecognisedPageClockForTesting(0); }
  } page_clock;
  OnFreshThread([] {
    extract::ExtractOptions options;
    options.profile = extract::PROFILE_OCR;
    options.use_cache = false;
    options.timeout_seconds = 30;
    options.document_timeout_seconds = 1;
    std::string buffer(options.capacity_bytes + 1, '\0');
    extract::CollectingSink sink;
    const std::string& document = ReadableDocument();
    const std::size_t length = extract::ExtractText(
        {reinterpret_cast<const unsigned char*>(document.data()), document.size()}, options, buffer, sink);
    ExpectOnlyMessage({buffer.substr(0, length), sink.messages}, extract::PdfAbortedMessage());
  });
}

}  // namespace

namespace {

struct TextLayerBoundCase {
  const char* name;
  const char* script;  // the worker, after it has checked the request
  extract::SearchableOutcome outcome;
};

void PrintTo(const TextLayerBoundCase& row, std::ostream* out) { *out << row.name; }

class TextLayerBoundTest : public testing::TestWithParam<TextLayerBoundCase> {};

// The text layer request bears the document's bound as the recognition
// row's does: the seconds go to the worker, which counts them itself, and
// the engine's clock waits for it past them, by a page's clock guard (three
// seconds here), and no longer.
TEST_P(TextLayerBoundTest, TheWorkerCountsTheDocumentsSeconds) {
  const TextLayerBoundCase& row = GetParam();
  test::TempDir folder;
  // The request's document seconds (bytes 19 to 22) must be the document
  // bound; then the document is open, with one page.
  folder.WriteFile("worker", std::string("#!/bin/sh\n"
                                         "seconds=$(head -c 23 | od -An -tu4 -j19 -N4 | tr -d ' ')\n"
                                         "[ \"$seconds\" = 1 ] || exit 1\n"
                                         "printf 'KPP1\\000\\000\\000\\000\\001\\000\\000\\000'\n") +
                                 row.script);
  std::filesystem::permissions(folder.Join("worker"), std::filesystem::perms::owner_all);
  const ScopedWorkerProgram chosen(folder.Join("worker"));
  struct ScopedPageClock {
    ScopedPageClock() { extract::SetRecognisedPageClockForTesting(3); }
    ~ScopedPageClock() { extract::SetRecognisedPageClockForTesting(0); }
  } page_clock;
  OnFreshThread([&] {
    extract::ExtractOptions options;
    options.use_cache = false;
    options.timeout_seconds = 30;
    options.document_timeout_seconds = 1;
    const std::string& document = ReadableDocument();
    const extract::SearchableResult result = extract::MakeSearchable(
        {reinterpret_cast<const unsigned char*>(document.data()), document.size()}, false, options);
    EXPECT_EQ(result.outcome, row.outcome);
    if (row.outcome == extract::SearchableOutcome::kWritten) {
      EXPECT_EQ(result.document, "%PDF");
      EXPECT_TRUE(result.messages.empty());
    } else {
      ASSERT_EQ(result.messages.size(), 1u);
      EXPECT_EQ(result.messages[0].text, extract::PdfAbortedMessage().text);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Workers, TextLayerBoundTest,
    testing::Values(
        // Its page done a second and a half in, past the document's second
        // on the clock (a busy machine): its answer, a new document, is taken.
        TextLayerBoundCase{"AnswersWithinTheGuard",
                           "sleep 1.5\n"
                           "printf 'KPP1\\001\\000\\000\\000\\001\\000\\000\\000'\n"
                           "printf 'KPA2\\004\\000\\000\\000\\000\\000\\000\\000\\004\\000\\000\\000\\001'\n"
                           "printf '%%PDF\\000\\000\\000\\000'\n",
                           extract::SearchableOutcome::kWritten},
        // Never answers: killed at the guard, the document refused as past
        // its time. Left alone it would end after six seconds without an
        // answer: the parse failure.
        TextLayerBoundCase{"NeverAnswers",
                           "i=0\n"
                           "while [ $i -lt 30 ]; do sleep 0.2; i=$((i + 1)); done\n",
                           extract::SearchableOutcome::kFailed}),
    [](const testing::TestParamInfo<TextLayerBoundCase>& info) { return std::string(info.param.name); });

}  // namespace
