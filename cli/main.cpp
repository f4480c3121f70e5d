// kestrune-cli: the engine of kestrune for scripts and batch work. Parses the
// command line, runs the command, maps the outcome to the exit status.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/options.h"

int main(int argc, char** argv) {
  const cli::ParsedCommandLine parsed = cli::ParseCommandLine(argc, argv);
  switch (parsed.outcome) {
    case cli::ParseOutcome::kHelp:
      std::fputs(cli::UsageText().c_str(), stdout);
      return cli::kExitDone;
    case cli::ParseOutcome::kUsageError:
      cli::PrintUsageError(parsed.error);
      return cli::kExitUsage;
    case cli::ParseOutcome::kRun:
      break;
  }
  const cli::Options& options = parsed.options;
  int status = cli::kExitUsage;
  switch (options.command) {
    case cli::Command::kExtract: status = cli::RunExtract(options); break;
    case cli::Command::kNames: status = cli::RunNames(options); break;
    case cli::Command::kRename: status = cli::RunRename(options); break;
    case cli::Command::kSearch: status = cli::RunSearch(options); break;
  }
  if (std::fflush(stdout) != 0 && status == cli::kExitDone) status = cli::kExitFailed;
  return status;
}
