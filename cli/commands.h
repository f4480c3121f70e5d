// The commands of kestrune-cli. Each returns the process's exit status.
#pragma once

#include "cli/options.h"

namespace cli {

inline constexpr int kExitDone = 0;
// not read; folder not found; rule file missing; a renaming failed; nothing found
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs a parsed command line: the usage text, a usage error, or the command;
// then flushes stdout. Returns the exit status.
int Run(const ParsedCommandLine& parsed);

// The text of FILE on stdout (up to its first zero byte); 1 when the file
// could not be loaded.
int RunExtract(const Options& options);
// "CURRENT<TAB>NEW" per document; 1 when the folder is not found, the rule
// file is missing or any document could not be read (not loaded, or its
// profile reported a failure).
int RunNames(const Options& options);
// Generation, then renaming in list order; 1 when the folder is not found,
// the rule file is missing, any document could not be read or any renaming
// failed.
int RunRename(const Options& options);
// The names of the documents whose text holds WORD; 1 when the folder is
// not found or there is none.
int RunSearch(const Options& options);
// Takes back the newest batch of renamings in the journal; 1 when there is
// none or any file could not go back (or, with --dry-run, would not).
int RunUndo(const Options& options);
// Renames each document that arrives in FOLDER until SIGINT or SIGTERM (0);
// 1 when the folder is not found at the start or goes, or the rule file is
// missing at the start.
int RunWatch(const Options& options);
// Makes each FILE, and each PDF of each FOLDER, searchable (cli/ocr_command_posix.cpp);
// 1 when any was not (a document with nothing to add counts as done).
int RunOcr(const Options& options);

}  // namespace cli
