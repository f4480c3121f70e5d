// kestrune-cli: the engine of kestrune for scripts and batch work. Runs the
// parsed command and maps the outcome to the exit status; main_posix.cpp and
// main_windows.cpp are the entry points.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/user_language.h"
#include "extract/device_rows.h"
#include "settings/settings.h"
#include "texts/command_line_texts.h"

namespace cli {
namespace {

// The commands that read a folder's documents tell, once and first, which
// device row they read with when none was chosen.
void NoteUnchosenDeviceRow(const Options& options) {
  const bool reads_folders = options.command == Command::kNames || options.command == Command::kRename ||
                             options.command == Command::kSearch || options.command == Command::kWatch;
  if (!reads_folders || options.profile_chosen) return;
  const int row = settings::kDefaultScanner;
  PrintLineUtf8(texts::NoDeviceChosen().Utf8({std::to_string(row), extract::kDeviceRowNames[row]}));
}

}  // namespace

int Run(const ParsedCommandLine& parsed) {
  switch (parsed.outcome) {
    case ParseOutcome::kHelp:
      std::fputs(UsageText(UserLanguage()).c_str(), stdout);
      return kExitDone;
    case ParseOutcome::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return kExitDone;
    case ParseOutcome::kUsageError:
      PrintUsageError(parsed.error);
      return kExitUsage;
    case ParseOutcome::kRun:
      break;
  }
  const Options& options = parsed.options;
  NoteUnchosenDeviceRow(options);
  int status = kExitUsage;
  switch (options.command) {
    case Command::kExtract: status = RunExtract(options); break;
    case Command::kNames: status = RunNames(options); break;
    case Command::kRename: status = RunRename(options); break;
    case Command::kSearch: status = RunSearch(options); break;
    case Command::kUndo: status = RunUndo(options); break;
    case Command::kWatch: status = RunWatch(options); break;
    case Command::kOcr: status = RunOcr(options); break;
  }
  if (std::fflush(stdout) != 0 && status == kExitDone) status = kExitFailed;
  return status;
}

}  // namespace cli
