// kestrune-cli watch: renames each PDF that arrives in FOLDER once it is
// complete, as rename names it, until SIGINT or SIGTERM. The rule file is
// read again for each document, so an edited file applies to the next one.
// Each renaming is a batch of its own in the journal, so that undo takes
// back one document after the other. The loop itself is in
// cli/watch_loop.cpp.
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
#include "cli/watch_loop.h"
#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/folder_watch.h"
#include "files/journal.h"
#include "files/name_check.h"
#include "files/rename_file.h"
#include "pipeline/document_pipeline.h"
#include "rules/clock.h"
#include "rules/name_generation.h"

namespace cli {
namespace {

using Clock = files::ArrivalTracker::Clock;

class Watch {
 public:
  explicit Watch(const Options& options)
      : m_options(options),
        m_folder(options.operands[0]),
        m_encoding(options.raw ? Encoding::kRaw : Encoding::kUtf8) {}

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
    // Its arrival under the new name is known to the tracker by the file's
    // identity.
    files::JournalBatch journal(JournalPath(), "watch");
    const files::JournalBatch::Outcome outcome = journal.Rename(plan.current_path, plan.new_path);
    const int error = errno;
    journal.End();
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
  files::ArrivalTracker tracker(folder, options.settle,
                                [](std::string_view name) { return files::NameMatches(kWatchPattern, name); });
  // Listed before the watch begins: what arrives from then on is new.
  for (const FolderDocument& document : ListDocuments(folder)) {
    if (options.existing) {
      tracker.Take(files::FolderEvent{files::FolderChange::kArrived, document.native_name}, Clock::now());
    } else {
      tracker.Know(document.native_name);
    }
  }
  std::unique_ptr<files::FolderWatch> watch = options.poll
                                                  ? files::WatchFolderByScans(folder, kWatchPattern, *options.poll)
                                                  : files::WatchFolderEvents(folder);
  if (!watch) {
    PrintMessageUtf8("Error", "フォルダを見張れません: " + folder);
    return kExitFailed;
  }
  Watch renamer(options);
  PrintNotice("watching " + folder);
  return RunWatchLoop(folder, *watch, tracker, [&](const std::string& name) { renamer.Handle(name); });
}

}  // namespace cli
