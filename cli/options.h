// The command line of kestrune-cli: which command, its options and operands,
// parsed by the one table of them (option_table.h), which --help prints.
//
// The extraction options default to the window's settings in ./kestrune.ini
// (SCANNER, ADD_NEWLINE, BUFFER, TIMEOUT, DOCUMENT_TIMEOUT, read with the
// window's reader and rules), else to the defaults of settings/settings.h. An
// option takes its value as the next argument or after '=' ("--jobs=4");
// "--" ends the options.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "extract/extract.h"
#include "rules/name_generation.h"
#include "rules/rule_table.h"

namespace cli {

struct Options {
  Command command = Command::kExtract;
  extract::ExtractOptions extraction;
  // The device row was chosen, by --profile or by SCANNER of ./kestrune.ini;
  // without, the commands that read folders say which row they read with.
  bool profile_chosen = false;
  bool raw = false;        // CP932 bytes as they are instead of UTF-8
  unsigned jobs = 1;       // documents loaded and extracted at once
  std::string rules_path = std::string("./") + rules::kRuleFileName;
  bool rules_given = false;  // --rules named the file
  std::optional<rules::GenerationDate> date;  // none: today, taken once
  bool dry_run = false;
  bool explain = false;    // names: why each name came out as it did (cli/explain.h)
  // watch: how long a document's size and time must stay the same; the
  // interval of the folder's scans instead of the system's notices; whether
  // the documents there at the start are renamed too.
  std::chrono::milliseconds settle = kDefaultSettle;
  std::optional<std::chrono::milliseconds> poll;
  bool existing = false;
  // ocr: where the new documents go (none: in place), and whether our own
  // earlier layer is replaced.
  std::optional<std::string> output_folder;
  bool force = false;
  std::vector<std::string> operands;  // FILE; FOLDER; or WORD and FOLDER
};

enum class ParseOutcome { kRun, kHelp, kVersion, kUsageError };

struct ParsedCommandLine {
  ParseOutcome outcome = ParseOutcome::kUsageError;
  Options options;
  std::string error;  // what was wrong, for a usage error
};

// Parses argv (argv[0] is the program). Reads ./kestrune.ini for the
// defaults of the extraction options before applying the ones given.
ParsedCommandLine ParseCommandLine(int argc, char** argv);

// "kestrune-cli VERSION" and a line feed, for --version.
std::string VersionText();

// "kestrune-cli: ERROR" and the usage text (help_text.h) on stderr.
void PrintUsageError(const std::string& error);

// The settings file's extraction options, or the defaults where a key (or
// the file) is missing. ADD_NEWLINE outside 0..2 counts as off, as the
// window's check box takes it; a TIMEOUT that is not a positive number is
// the default.
// `profile_set` (may be null) tells whether the file had SCANNER.
extract::ExtractOptions ExtractionDefaults(bool* profile_set = nullptr);

}  // namespace cli
