// kestrune-cli watch: renames each PDF that arrives in FOLDER once it is
// complete, as rename names it, until SIGINT or SIGTERM. The rule file is
// read again for each document, so an edited file applies to the next one.
// Each renaming is a batch of its own in the journal, so that undo takes
// back one document after the other. The loop itself is in
// cli/watch_loop.cpp.
#include <cerrno>
#include <cstdio>
#include <optional>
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
#include "watch/folder_watch.h"
#include "jobs/naming.h"
#include "jobs/rename_batch.h"
#include "texts/command_line_texts.h"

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
    jobs::NamingInput input;
    input.documents = {{document.native_path, document.cp932_name}};
    input.rules = &table;
    input.date = jobs::GenerationDateNow();
    input.reading = PipelineOptionsOf(m_options);
    input.reading.workers = 1;
    jobs::NamingHooks hooks;
    hooks.take_next = NextUnlessStopped;
    std::optional<jobs::NamedRow> named;
    jobs::GenerateNames(input, hooks, [&](jobs::NamedRow& row) { named = std::move(row); });
    if (!named) return;
    for (const extract::Message& message : named->messages) PrintDocumentMessage(shown, m_encoding, message);
    // A document that could not be loaded is left alone.
    if (!named->loaded) return;

    NamedDocument row;
    row.document = document;
    row.read = named->read();
    row.generated = named->taken;
    if (row.generated) row.generated_cp932 = std::move(named->generated_cp932);
    const PlannedRename plan = Plan(row, m_folder, m_encoding);
    if (plan.row.OwnName()) {
      PrintPair(plan);
      return;
    }
    const files::NameProblem problem = jobs::CheckBatch({&plan.row, 1}, m_folder).front();
    if (problem != files::NameProblem::kNone) {
      PrintRenameFailure(plan.current_output, m_encoding, plan.row.current_path, plan.row.new_path,
                         problem == files::NameProblem::kNotHoldable ? EILSEQ : EEXIST);
      return;
    }
    // Its arrival under the new name is known to the tracker by the file's
    // identity.
    jobs::RenameBatch batch(JournalPath(), "watch", {&plan.row, 1});
    jobs::RowOutcome outcome;
    jobs::BatchHooks batch_hooks;
    batch_hooks.after_row = [&](std::size_t, const jobs::RowOutcome& row_outcome) { outcome = row_outcome; };
    jobs::RunRenameBatch(batch, {&plan.row, 1}, {}, batch_hooks);
    batch.End();
    switch (outcome.outcome) {
      case jobs::RenameOutcome::kRenamed: PrintPair(plan); break;
      case jobs::RenameOutcome::kNotRecorded: PrintJournalFailure(JournalPath()); break;
      case jobs::RenameOutcome::kNotRepresentable:
      case jobs::RenameOutcome::kTaken:
      case jobs::RenameOutcome::kFailed:
        PrintRenameFailure(plan.current_output, m_encoding, plan.row.current_path, plan.row.new_path, outcome.error);
        break;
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
    PrintMessageUtf8("Error", texts::FolderNotWatched().Utf8({folder}));
    return kExitFailed;
  }
  Watch renamer(options);
  PrintNotice("watching " + folder);
  return RunWatchLoop(folder, *watch, tracker, [&](const std::string& name) { renamer.Handle(name); });
}

}  // namespace cli
