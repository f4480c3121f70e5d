/*
 * Turns argv into help, version, a usage error or a command ready to run. Settings come in layers,
 * each over the one before: built-in defaults, the settings file, then the options in the order
 * given. After a first look for help and version, ParseCommandLine walks the arguments, finds each
 * option's row in the option table and passes it to ApplyFlag or ApplyValue, which write straight
 * into the options. The first error ends the parse and drops the half-filled options. Operands are
 * gathered on the way and counted at the end.
 */
#include "cli/options.h"

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <string_view>
#include <thread>

#include "cli/help_text.h"
#include "cli/user_language.h"
#include "extract/device_rows.h"
#include "settings/settings.h"
#include "kestrune_version.h"

namespace cli {
namespace {

// The number must use up the whole text and fit the type, so "12x" and an overflowing value both
// fail. A failure can still have written to value ("12x" leaves 12), so callers must not use it
// then. One leading plus is dropped here because from_chars does not accept it.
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
  // Must come before the table lookup, where month - 1 is the index: month 0 or 13 would read
  // outside the twelve entries.
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  // February gains its day here: 2024-02-29 passes with 29 days, while 2100-02-29 fails, 2100
  // being divisible by 100 but not by 400.
  const int days = kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > days) return std::nullopt;
  // The month counts from 0 and the year from 1900, so 2024-02-29 becomes {29, 1, 124}.
  return rules::GenerationDate{day, month - 1, year - 1900};
}

// SECONDS: a whole number, or one with up to three decimals ("0.2"), at
// most a day.
std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // A point needs digits after it, so "2." is refused, while ".5" passes with its whole part taken
  // as 0.
  if (fraction.size() > 3 || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
  std::uint64_t seconds = 0;
  // ParseWhole would let a plus through, so it is refused here first; a minus fails by itself
  // because the type is unsigned.
  if (!whole.empty() && (whole.front() == '+' || !ParseWhole(whole, seconds))) return std::nullopt;
  std::uint64_t thousandths = 0;
  if (!fraction.empty()) {
    if (fraction.front() == '+' || !ParseWhole(fraction, thousandths)) return std::nullopt;
    // Pads the fraction to three digits: "05" reads as 5, has two digits, and becomes 50
    // thousandths.
    for (std::size_t digits = fraction.size(); digits < 3; ++digits) thousandths *= 10;
  }
  // Checked before the multiplication, which therefore cannot overflow.
  if (seconds > 86400) return std::nullopt;
  return std::chrono::milliseconds(seconds * 1000 + thousandths);
}

ParsedCommandLine UsageError(std::string error) {
  ParsedCommandLine parsed;
  parsed.outcome = ParseOutcome::kUsageError;
  parsed.error = std::move(error);
  return parsed;
}

// Counts the starts of words separated by spaces: "WORD FOLDER" gives 2, "FILE|FOLDER..." gives 1,
// and an empty text 0.
std::size_t OperandCount(const CommandRow& command) {
  std::size_t count = 0;
  bool in_word = false;
  for (const char c : command.operands) {
    if (c != ' ' && !in_word) ++count;
    in_word = c != ' ';
  }
  return count;
}

void ApplyFlag(OptionId id, Options& options) {
  switch (id) {
    case OptionId::kRaw: options.raw = true; break;
    case OptionId::kForce: options.force = true; break;
    case OptionId::kNoCache: options.extraction.use_cache = false; break;
    case OptionId::kDryRun: options.dry_run = true; break;
    case OptionId::kExplain: options.explain = true; break;
    case OptionId::kExisting: options.existing = true; break;
    default: break;
  }
}

// "bad value '9' for --profile: the device rows are" and a line per row.
std::string DeviceRowError(std::string_view value) {
  std::string error = "bad value '" + std::string(value) + "' for --profile: the device rows are";
  for (std::size_t row = 0; row < extract::kDeviceRowNames.size(); ++row) {
    error += "\n  " + std::to_string(row) + "  " + std::string(extract::kDeviceRowNames[row]);
  }
  return error;
}

// Checks `value` by the option's kind and sets it; the usage error when it
// is not one.
std::optional<std::string> ApplyValue(const OptionRow& option, std::string_view value, Options& options) {
  const std::string bad_value = "bad value '" + std::string(value) + "' for " + std::string(option.name);
  switch (option.kind) {
    case ValueKind::kDeviceRow: {
      int row = 0;
      // Read as a signed number, so "-1" parses and is then caught by the range check. The upper
      // bound is the size of the name list, which the error message prints too.
      if (!ParseWhole(value, row) || row < 0 || row >= static_cast<int>(extract::kDeviceRowNames.size())) {
        return DeviceRowError(value);
      }
      options.extraction.profile = row;
      options.profile_chosen = true;
      return std::nullopt;
    }
    case ValueKind::kZeroOrOne:
      if (value != "0" && value != "1") return bad_value;
      options.extraction.add_newline = value == "1";
      return std::nullopt;
    case ValueKind::kBytes:
      if (!ParseWhole(value, options.extraction.capacity_bytes)) return bad_value;
      return std::nullopt;
    // Two options share this kind and are told apart by id below; whatever is not --timeout sets
    // the document's bound.
    case ValueKind::kWholeSeconds: {
      std::uint32_t seconds = 0;
      if (!ParseWhole(value, seconds) || seconds == 0) return bad_value + " (a positive number of seconds)";
      (option.id == OptionId::kTimeout ? options.extraction.timeout_seconds
                                       : options.extraction.document_timeout_seconds) = seconds;
      return std::nullopt;
    }
    case ValueKind::kCount:
      if (!ParseWhole(value, options.jobs) || options.jobs == 0) return bad_value;
      return std::nullopt;
    case ValueKind::kFolder:
      if (value.empty()) return bad_value;
      options.output_folder = std::string(value);
      return std::nullopt;
    case ValueKind::kRuleFile:
      if (value.empty()) return bad_value;
      options.rules_path = value;
      options.rules_given = true;
      return std::nullopt;
    case ValueKind::kDate:
      options.date = ParseDate(value);
      if (!options.date) return bad_value + " (YYYY-MM-DD)";
      return std::nullopt;
    case ValueKind::kSeconds: {
      const std::optional<std::chrono::milliseconds> settle = ParseSeconds(value);
      if (!settle) return bad_value + " (seconds, such as 2 or 0.5)";
      options.settle = *settle;
      return std::nullopt;
    }
    case ValueKind::kIntervalSeconds:
      // Assigned before it is checked, which is harmless because an error discards the options.
      // "0.000" parses to 0 milliseconds and is refused here, where --settle would take it.
      options.poll = ParseSeconds(value);
      if (!options.poll || options.poll->count() == 0) {
        return bad_value + " (a positive number of seconds, such as 5 or 0.5)";
      }
      return std::nullopt;
    // Not reached from ParseCommandLine, which handles flags before it looks for a value.
    case ValueKind::kFlag:
      break;
  }
  return std::nullopt;
}

}  // namespace

extract::ExtractOptions ExtractionDefaults(bool* profile_set) {
  extract::ExtractOptions options;
  options.profile = settings::kDefaultScanner;
  options.capacity_bytes = settings::kDefaultBuffer;
  options.add_newline = settings::kDefaultAddNewline != 0;
  const std::string path = settings::SettingsPath(".");
  std::string value;
  // One string serves each ReadKey in turn, so it is used only where that call returned true.
  const bool scanner = settings::ReadKey(path, settings::kScanner, value);
  if (scanner) options.profile = settings::ParseInteger(value);
  // Tells a profile set in the file from the built-in one; callers that do not need this may pass
  // null.
  if (profile_set) *profile_set = scanner;
  if (settings::ReadKey(path, settings::kBuffer, value)) options.capacity_bytes = settings::ParseUnsigned(value);
  if (settings::ReadKey(path, settings::kAddNewline, value)) {
    // The window pushes the value into its check box, which takes 1 and 2
    // as checked and replaces anything outside 0..2 by 0.
    const std::uint32_t add_newline = settings::ParseUnsigned(value);
    options.add_newline = add_newline == 1 || add_newline == 2;
  }
  // Without the key, the timeout stays as a new ExtractOptions has it, whereas the document's
  // timeout gets its default from the settings constants.
  if (settings::ReadKey(path, settings::kTimeout, value)) options.timeout_seconds = settings::ParseTimeout(value);
  options.document_timeout_seconds = settings::kDefaultDocumentTimeout;
  if (settings::ReadKey(path, settings::kDocumentTimeout, value)) {
    options.document_timeout_seconds = settings::ParseTimeout(value, settings::kDefaultDocumentTimeout);
  }
  return options;
}

std::string VersionText() { return std::string("kestrune-cli ") + KESTRUNE_VERSION + "\n"; }

void PrintUsageError(const std::string& error) {
  std::fprintf(stderr, "kestrune-cli: %s\n%s", error.c_str(), UsageText(UserLanguage()).c_str());
}

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // This look comes before any checking, so --help wins over an unknown command or a bad option
  // elsewhere on the line. After "--" it is an ordinary operand.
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

  // The command must come first: "--raw names" fails with '--raw' as the unknown command.
  const CommandRow* command = FindCommand(arguments.front());
  if (!command) return UsageError("unknown command '" + std::string(arguments.front()) + "'");

  ParsedCommandLine parsed;
  Options& options = parsed.options;
  options.command = command->command;
  // Loaded before the loop so that options on the command line override the file.
  options.extraction = ExtractionDefaults(&options.profile_chosen);
  const unsigned processors = std::thread::hardware_concurrency();
  // hardware_concurrency may answer 0 when it cannot tell, and the job count must be at least 1,
  // as --jobs demands too.
  options.jobs = processors == 0 ? 1 : processors;

  bool options_ended = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // Only two dashes make an option, so "-" and "-x" are operands. Once "--" has been seen, even
    // "--raw" is one, and so is a second "--".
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
    // Cut at the first equals sign only, so "--rules=a=b" keeps "a=b" as its value. "--rules=" has
    // an attached empty value, which ApplyValue refuses, rather than taking the next argument.
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      attached = argument.substr(equals + 1);
    }
    const OptionRow* option = FindOption(name);
    // Flags are settled first so that they never swallow the argument after them.
    if (option && option->kind == ValueKind::kFlag) {
      if (attached) return UsageError(std::string(name) + " takes no value");
      if (!Takes(*option, command->command)) {
        return UsageError("unknown option " + std::string(name) + " for " + std::string(command->name));
      }
      ApplyFlag(option->id, options);
      continue;
    }
    if (!option || !Takes(*option, command->command)) {
      return UsageError("unknown option " + std::string(argument) + " for " + std::string(command->name));
    }
    std::string_view value;
    if (attached) {
      value = *attached;
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like, dashes included, and i moves past it so
      // that it is not read again as an operand or option.
      value = arguments[++i];
    } else {
      return UsageError(std::string(name) + " needs a value");
    }
    // Values apply in order, so the last of a repeated option stands: "--jobs 2 --jobs 4" leaves
    // 4.
    if (std::optional<std::string> error = ApplyValue(*option, value, options)) return UsageError(*error);
  }
  const std::size_t operand_count = OperandCount(*command);
  const bool one_or_more = command->operands.ends_with("...");
  // Checked after the loop because operands and options may be mixed. With "..." the count is a
  // minimum, so ocr takes one or more; otherwise it is exact, two for search and none for undo.
  if (one_or_more ? options.operands.size() < operand_count : options.operands.size() != operand_count) {
    const std::string operands = operand_count == 0   ? "no operand"
                                 : operand_count == 2 ? "WORD and FOLDER"
                                                      : std::string(command->operands);
    return UsageError(std::string(command->name) + " takes " + operands);
  }
  // Set last, so kRun is reached only with options and operands that passed the checks above.
  parsed.outcome = ParseOutcome::kRun;
  return parsed;
}

}  // namespace cli
