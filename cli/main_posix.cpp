// kestrune-cli on Linux: the arguments are the bytes the shell gave.
#include <cstdio>
#include <cstdlib>

#include "cli/commands.h"
#include "cli/options.h"
#include "extract/extract.h"

namespace {

// extract of a document read in this process (not by the worker program)
// has nothing left to do once Run has flushed stdout and checked it: no
// file open for writing, no child process, no thread that must be joined.
// Its process then ends at once, without the destructors of the static and
// per-thread objects, which only give back memory (the output area's room,
// the decompressors) that the system takes back anyway (a row-3 scan: 0.07
// ms less of a 5 ms process, median of 1500 runs).
bool EndsWithoutDestructors(const cli::ParsedCommandLine& parsed) {
  return parsed.outcome == cli::ParseOutcome::kRun && parsed.options.command == cli::Command::kExtract &&
         extract::ReadsInProcess(parsed.options.extraction.profile);
}

}  // namespace

int main(int argc, char** argv) {
  const cli::ParsedCommandLine parsed = cli::ParseCommandLine(argc, argv);
  const int status = cli::Run(parsed);
  if (EndsWithoutDestructors(parsed)) {
    // stderr has no buffer of its own; stdout was flushed by Run, and a
    // failed flush is in the status.
    std::fflush(stderr);
    std::_Exit(status);
  }
  return status;
}
