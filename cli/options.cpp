#include "cli/options.h"

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <string_view>
#include <thread>

#include "settings/settings.h"
#include "kestrune_version.h"

namespace cli {
namespace {

// The options each command accepts beyond its operands.
enum OptionSet : unsigned {
  kExtraction = 1,  // --profile --newline --buffer --timeout --document-timeout --raw --no-cache
  kJobs = 2,
  kRules = 4,
  kDate = 8,
  kNaming = kRules | kDate,
  kDryRun = 16,
  kExplain = 32,
  kWatch = 64,      // --settle --poll --existing
};

struct CommandEntry {
  const char* name;
  Command command;
  unsigned option_set;
  std::size_t operand_count;
};

constexpr CommandEntry kCommands[] = {
    {"extract", Command::kExtract, kExtraction, 1},
    {"names", Command::kNames, kExtraction | kJobs | kNaming | kExplain, 1},
    {"rename", Command::kRename, kExtraction | kJobs | kNaming | kDryRun, 1},
    {"search", Command::kSearch, kExtraction | kJobs, 2},
    {"undo", Command::kUndo, kDryRun, 0},
    {"watch", Command::kWatch, kExtraction | kRules | kWatch, 1},
};

template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-MM-DD, a real calendar day.
std::optional<rules::GenerationDate> ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year, month, day;
  if (!ParseWhole(text.substr(0, 4), year) || !ParseWhole(text.substr(5, 2), month) ||
      !ParseWhole(text.substr(8, 2), day)) {
    return std::nullopt;
  }
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const int days = kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > days) return std::nullopt;
  return rules::GenerationDate{day, month - 1, year - 1900};
}

// SECONDS: a whole number, or one with up to three decimals ("0.2"), at
// most a day.
std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (fraction.size() > 3 || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
  std::uint64_t seconds = 0;
  if (!whole.empty() && (whole.front() == '+' || !ParseWhole(whole, seconds))) return std::nullopt;
  std::uint64_t thousandths = 0;
  if (!fraction.empty()) {
    if (fraction.front() == '+' || !ParseWhole(fraction, thousandths)) return std::nullopt;
    for (std::size_t digits = fraction.size(); digits < 3; ++digits) thousandths *= 10;
  }
  if (seconds > 86400) return std::nullopt;
  return std::chrono::milliseconds(seconds * 1000 + thousandths);
}

ParsedCommandLine UsageError(std::string error) {
  ParsedCommandLine parsed;
  parsed.outcome = ParseOutcome::kUsageError;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

extract::ExtractOptions ExtractionDefaults() {
  extract::ExtractOptions options;
  options.profile = settings::kDefaultScanner;
  options.capacity_bytes = settings::kDefaultBuffer;
  options.add_newline = settings::kDefaultAddNewline != 0;
  const std::string path = settings::SettingsPath(".");
  std::string value;
  if (settings::ReadKey(path, settings::kScanner, value)) options.profile = settings::ParseInteger(value.c_str());
  if (settings::ReadKey(path, settings::kBuffer, value)) options.capacity_bytes = settings::ParseUnsigned(value.c_str());
  if (settings::ReadKey(path, settings::kAddNewline, value)) {
    // The window pushes the value into its check box, which takes 1 and 2
    // as checked and replaces anything outside 0..2 by 0.
    const std::uint32_t add_newline = settings::ParseUnsigned(value.c_str());
    options.add_newline = add_newline == 1 || add_newline == 2;
  }
  if (settings::ReadKey(path, settings::kTimeout, value)) options.timeout_seconds = settings::ParseTimeout(value.c_str());
  options.document_timeout_seconds = settings::kDefaultDocumentTimeout;
  if (settings::ReadKey(path, settings::kDocumentTimeout, value)) {
    options.document_timeout_seconds = settings::ParseTimeout(value.c_str(), settings::kDefaultDocumentTimeout);
  }
  return options;
}

std::string UsageText() {
  return "usage: kestrune-cli extract [--profile N] [--newline 0|1] [--buffer BYTES] [--timeout SECONDS]\n"
         "                           [--document-timeout SECONDS] [--raw] [--no-cache] FILE\n"
         "       kestrune-cli names [OPTIONS] [--rules FILE] [--date YYYY-MM-DD] [--explain] FOLDER\n"
         "       kestrune-cli rename [OPTIONS] [--rules FILE] [--date YYYY-MM-DD] [--dry-run] FOLDER\n"
         "       kestrune-cli search [OPTIONS] WORD FOLDER\n"
         "       kestrune-cli undo [--dry-run]\n"
         "       kestrune-cli watch [OPTIONS] [--rules FILE] [--settle SECONDS] [--poll SECONDS]\n"
         "                          [--existing] FOLDER\n"
         "       kestrune-cli --help | --version\n"
         "\n"
         "OPTIONS: --profile N      device profile 0..6 (others extract as 0)\n"
         "         --newline 0|1    line breaks in the extracted text\n"
         "         --buffer BYTES   text capacity\n"
         "         --timeout SECONDS\n"
         "                          most time profile 5 may take over one document, profile 6\n"
         "                          over one page (positive)\n"
         "         --document-timeout SECONDS\n"
         "                          most time profile 6 may take over one whole document\n"
         "                          (positive)\n"
         "         --raw            Shift_JIS bytes in and out instead of UTF-8\n"
         "         --no-cache       profile 6: recognise every page anew, and keep nothing\n"
         "         --jobs N         documents read at once (default: the number of processors)\n"
         "rename, and watch for each document, write every renaming to ./kestrune_history.txt\n"
         "first; undo takes back the newest batch of renamings there (NEW<TAB>OLD per file; the\n"
         "next undo the batch before; --dry-run only shows it).\n"
         "watch renames each PDF that arrives in FOLDER once it is complete: closed by the\n"
         "program that wrote it, and its size and time unchanged for --settle seconds (default\n"
         "2; fractions such as 0.2 are taken). --poll SECONDS scans the folder at that interval\n"
         "instead (a network share, whose other writers the system does not report).\n"
         "--existing renames the documents that are there at the start too. SIGINT or SIGTERM\n"
         "ends it at once, with status 0 (a document being read is left as it is).\n"
         "names --explain: after each name, indented lines with the rules that applied, their\n"
         "lines, and the date of the %T codes and where it was found.\n"
         "Defaults of --profile, --newline, --buffer, --timeout and --document-timeout:\n"
         "SCANNER, ADD_NEWLINE, BUFFER, TIMEOUT and DOCUMENT_TIMEOUT of ./kestrune.ini, else 0,\n"
         "1, 1048576, 20 and 180. --rules defaults to ./kestrune.csv.\n"
         "Names on stdout, and the document's name before its messages on stderr, are escaped:\n"
         "a control byte or a byte that is not UTF-8 as \\xNN, a backslash as \\\\; with --raw only\n"
         "the control bytes (a backslash there is often the second byte of a character).\n"
         "Exit status: 0 done (search: found), 1 failure (a folder or the rule file not found,\n"
         "a document not read, a renaming failed; search: nothing found; undo: nothing to take\n"
         "back or a file not taken back; watch: the folder gone), 2 usage error.\n";
}

std::string VersionText() { return std::string("kestrune-cli ") + KESTRUNE_VERSION + "\n"; }

void PrintUsageError(const std::string& error) {
  std::fprintf(stderr, "kestrune-cli: %s\n%s", error.c_str(), UsageText().c_str());
}

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  for (std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      ParsedCommandLine parsed;
      parsed.outcome = ParseOutcome::kHelp;
      return parsed;
    }
    if (argument == "--version") {
      ParsedCommandLine parsed;
      parsed.outcome = ParseOutcome::kVersion;
      return parsed;
    }
  }
  if (arguments.empty()) return UsageError("no command given");

  const CommandEntry* entry = nullptr;
  for (const CommandEntry& candidate : kCommands) {
    if (arguments.front() == candidate.name) entry = &candidate;
  }
  if (!entry) return UsageError("unknown command '" + std::string(arguments.front()) + "'");

  ParsedCommandLine parsed;
  Options& options = parsed.options;
  options.command = entry->command;
  options.extraction = ExtractionDefaults();
  const unsigned processors = std::thread::hardware_concurrency();
  options.jobs = processors == 0 ? 1 : processors;

  bool options_ended = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument.substr(0, 2) != "--") {
      options.operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    std::string_view name = argument;
    std::optional<std::string_view> attached;
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      attached = argument.substr(equals + 1);
    }
    auto allowed = [&](unsigned set) { return (entry->option_set & set) != 0; };
    const bool is_flag = name == "--raw" || name == "--dry-run" || name == "--explain" || name == "--existing" ||
                         name == "--no-cache";
    if (is_flag) {
      if (attached) return UsageError(std::string(name) + " takes no value");
      if (name == "--raw" && allowed(kExtraction)) {
        options.raw = true;
        continue;
      }
      if (name == "--no-cache" && allowed(kExtraction)) {
        options.extraction.use_cache = false;
        continue;
      }
      if (name == "--dry-run" && allowed(kDryRun)) {
        options.dry_run = true;
        continue;
      }
      if (name == "--explain" && allowed(kExplain)) {
        options.explain = true;
        continue;
      }
      if (name == "--existing" && allowed(kWatch)) {
        options.existing = true;
        continue;
      }
      return UsageError("unknown option " + std::string(name) + " for " + entry->name);
    }
    const bool known = ((name == "--profile" || name == "--newline" || name == "--buffer" || name == "--timeout" ||
                         name == "--document-timeout") &&
                        allowed(kExtraction)) ||
                       (name == "--jobs" && allowed(kJobs)) ||
                       (name == "--rules" && allowed(kRules)) || (name == "--date" && allowed(kDate)) ||
                       ((name == "--settle" || name == "--poll") && allowed(kWatch));
    if (!known) return UsageError("unknown option " + std::string(argument) + " for " + entry->name);
    std::string_view value;
    if (attached) {
      value = *attached;
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return UsageError(std::string(name) + " needs a value");
    }
    const std::string bad_value = "bad value '" + std::string(value) + "' for " + std::string(name);
    if (name == "--profile") {
      if (!ParseWhole(value, options.extraction.profile)) return UsageError(bad_value);
    } else if (name == "--newline") {
      if (value != "0" && value != "1") return UsageError(bad_value);
      options.extraction.add_newline = value == "1";
    } else if (name == "--buffer") {
      if (!ParseWhole(value, options.extraction.capacity_bytes)) return UsageError(bad_value);
    } else if (name == "--timeout") {
      if (!ParseWhole(value, options.extraction.timeout_seconds) || options.extraction.timeout_seconds == 0) {
        return UsageError(bad_value + " (a positive number of seconds)");
      }
    } else if (name == "--document-timeout") {
      if (!ParseWhole(value, options.extraction.document_timeout_seconds) ||
          options.extraction.document_timeout_seconds == 0) {
        return UsageError(bad_value + " (a positive number of seconds)");
      }
    } else if (name == "--jobs") {
      if (!ParseWhole(value, options.jobs) || options.jobs == 0) return UsageError(bad_value);
    } else if (name == "--rules") {
      if (value.empty()) return UsageError(bad_value);
      options.rules_path = value;
      options.rules_given = true;
    } else if (name == "--date") {
      options.date = ParseDate(value);
      if (!options.date) return UsageError(bad_value + " (YYYY-MM-DD)");
    } else if (name == "--settle") {
      const std::optional<std::chrono::milliseconds> settle = ParseSeconds(value);
      if (!settle) return UsageError(bad_value + " (seconds, such as 2 or 0.5)");
      options.settle = *settle;
    } else if (name == "--poll") {
      options.poll = ParseSeconds(value);
      if (!options.poll || options.poll->count() == 0) {
        return UsageError(bad_value + " (a positive number of seconds, such as 5 or 0.5)");
      }
    }
  }
  if (options.operands.size() != entry->operand_count) {
    const char* operands = entry->operand_count == 0   ? "no operand"
                           : entry->operand_count == 2 ? "WORD and FOLDER"
                           : entry->command == Command::kExtract ? "FILE"
                                                                 : "FOLDER";
    return UsageError(std::string(entry->name) + " takes " + operands);
  }
  parsed.outcome = ParseOutcome::kRun;
  return parsed;
}

}  // namespace cli
