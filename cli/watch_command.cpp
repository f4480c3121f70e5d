// kestrune-cli watch: renames each PDF that arrives in FOLDER once it is
// complete, as rename names it, until SIGINT or SIGTERM. The rule file is
// read again for each document, so an edited file applies to the next one.
// Each renaming is a batch of its own in the journal, so that undo takes
// back one document after the other.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/folder_documents.h"
#include "cli/name_rows.h"
#include "cli/reading.h"
#include "cli/rename_plan.h"
#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/folder_watch.h"
#include "journal/journal.h"
#include "name_check/name_check.h"
#include "files/rename_file.h"
#include "pipeline/document_pipeline.h"
#include "rules/clock.h"
#include "rules/name_generation.h"

namespace cli {
namespace {

using Clock = files::ArrivalTracker::Clock;

constexpr const char* kPattern = "*.pdf";

// Even with nothing arriving, the folder is looked at this often (one stat),
// so that one that went without a notice (a parent folder moved, a share
// gone, a removal the system does not report to the watch) ends it.
constexpr std::chrono::milliseconds kFolderCheck{5000};

class Watch {
 public:
  Watch(const Options& options, files::ArrivalTracker& tracker)
      : m_options(options),
        m_folder(options.operands[0]),
        m_encoding(options.raw ? Encoding::kRaw : Encoding::kUtf8),
        m_tracker(tracker) {}

  // Names the document and renames it; every outcome is printed.
  void Handle(const std::string& native_name) {
    FolderDocument document;
    document.native_name = native_name;
    document.cp932_name = files::Cp932Name(native_name);
    document.native_path = m_folder + "/" + native_name;
    const std::string shown = CurrentNameForOutput(document, m_encoding);

    // The rules as the file holds them now.
    rules::RuleTable table;
    if (!ReadRules(m_options, table)) return;
    const rules::GenerationDate date = rules::DateFromTime(std::time(nullptr));

    std::string generated;
    pipeline::PipelineOptions reading = PipelineOptionsOf(m_options);
    reading.workers = 1;
    reading.examine = [&](std::size_t, pipeline::DocumentResult& result) {
      generated = rules::GenerateName(result.text.c_str(), table.keywords, table.templates, table.count, date,
                                      document.cp932_name);
      result.text = std::string();
    };
    std::optional<pipeline::DocumentResult> report;
    {
      pipeline::DocumentPipeline pipeline({document.native_path}, reading);
      report = NextUnlessStopped(pipeline);
    }
    if (!report) return;
    for (const extract::Message& message : report->messages) PrintDocumentMessage(shown, m_encoding, message);
    // A document that could not be loaded is left alone.
    if (!report->loaded) return;

    NamedDocument row;
    row.document = document;
    row.read = report->messages.empty();
    row.generated = rules::IsNameTaken(generated);
    if (row.generated) row.generated_cp932 = std::move(generated);
    const PlannedRename plan = Plan(std::move(row), m_folder, m_encoding);
    if (plan.OwnName()) {
      PrintPair(plan);
      return;
    }
    const files::PlannedName planned = plan.ForCheck();
    const files::NameProblem problem =
        files::CheckNewNames({&planned, 1}, files::ReadFolderEntries(m_folder, {&planned, 1})).front();
    if (problem != files::NameProblem::kNone) {
      PrintRenameFailure(plan.current_output, m_encoding, plan.current_path, plan.new_path,
                         problem == files::NameProblem::kNotHoldable ? EILSEQ : EEXIST);
      return;
    }
    // Its new name arrives in the folder next: not a document to name again.
    const bool stays_here = planned.new_native.find_first_of(files::kNativeSeparators) == std::string::npos;
    if (stays_here) m_tracker.Expect(planned.new_native, Clock::now());
    files::JournalBatch journal(JournalPath(), "watch");
    const files::JournalBatch::Outcome outcome = journal.Rename(plan.current_path, plan.new_path);
    const int error = errno;
    journal.End();
    if (outcome != files::JournalBatch::Outcome::kRenamed && stays_here) m_tracker.Forget(planned.new_native);
    switch (outcome) {
      case files::JournalBatch::Outcome::kRenamed: PrintPair(plan); break;
      case files::JournalBatch::Outcome::kFailed:
        PrintRenameFailure(plan.current_output, m_encoding, plan.current_path, plan.new_path, error);
        break;
      case files::JournalBatch::Outcome::kNotRecorded: PrintJournalFailure(JournalPath()); break;
    }
  }

 private:
  void PrintPair(const PlannedRename& plan) const {
    PrintNamePair(plan.current_output, plan.new_output, m_encoding);
    std::fflush(stdout);
  }

  const Options& m_options;
  const std::string m_folder;
  const Encoding m_encoding;
  files::ArrivalTracker& m_tracker;
};

}  // namespace

int RunWatch(const Options& options) {
  const std::string& folder = options.operands[0];
  if (!FolderFound(folder)) return kExitFailed;
  {
    rules::RuleTable table;
    if (!ReadRules(options, table)) return kExitFailed;
  }
  // Before any thread is started (the reading of documents starts them).
  if (!files::CatchStopRequests()) {
    PrintNotice("SIGINT and SIGTERM cannot be caught");
    return kExitFailed;
  }
  std::unique_ptr<files::FolderWatch> watch =
      options.poll ? files::WatchFolderByScans(folder, kPattern, *options.poll) : files::WatchFolderEvents(folder);
  if (!watch) {
    PrintMessageUtf8("Error", "フォルダを見張れません: " + folder);
    return kExitFailed;
  }
  // An arrival the program made itself shows within a scan, or at once.
  const std::chrono::milliseconds expect_for =
      std::chrono::milliseconds(10000) + (options.poll ? *options.poll * 2 : std::chrono::milliseconds(0));
  files::ArrivalTracker tracker(folder, options.settle,
                                [](std::string_view name) { return files::NameMatches(kPattern, name); }, expect_for);
  if (options.existing) {
    const Clock::time_point now = Clock::now();
    for (const FolderDocument& document : ListDocuments(folder)) {
      tracker.Take(files::FolderEvent{files::FolderChange::kArrived, document.native_name}, now);
    }
  }
  Watch renamer(options, tracker);
  PrintNotice("watching " + folder);

  std::vector<files::FolderEvent> events;
  for (;;) {
    for (const std::string& name : tracker.Ready(*watch, Clock::now())) {
      renamer.Handle(name);
      // A stop ends the watch after the document at hand.
      if (files::StopRequested()) return kExitDone;
    }
    if (files::StopRequested()) return kExitDone;
    std::chrono::milliseconds timeout = kFolderCheck;
    if (const std::optional<Clock::time_point> next = tracker.NextCheck()) {
      const auto until = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
      timeout = std::clamp(until, std::chrono::milliseconds(0), kFolderCheck);
    }
    events.clear();
    const files::WatchWait outcome = watch->Wait(timeout, events);
    const Clock::time_point now = Clock::now();
    switch (outcome) {
      case files::WatchWait::kStop: return kExitDone;
      case files::WatchWait::kFolderGone:
        PrintMessageUtf8("フォルダが見つかりません", folder);
        return kExitFailed;
      case files::WatchWait::kOverflow:
        PrintNotice("too many changes at once in " + folder + ": documents that arrived meanwhile may be missed");
        tracker.Reset(now);
        break;
      case files::WatchWait::kEvents:
      case files::WatchWait::kTimeout: break;
    }
    for (const files::FolderEvent& event : events) tracker.Take(event, now);
    if (!files::IsExistingFolder(folder)) {
      PrintMessageUtf8("フォルダが見つかりません", folder);
      return kExitFailed;
    }
  }
}

}  // namespace cli
