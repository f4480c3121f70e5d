/*
 * Holds two constant tables, one row per command and one per option, with the lookups over them.
 * An option's row carries a set of bits, one per command, so the masks at the top decide which
 * commands accept it, and one of those masks also defines what counts as an extraction option.
 * ParseCommandLine finds the command's row first, checks each option's row against it, and lets
 * the row's kind decide how the value is read. Default texts are made by small functions when
 * asked for, since some depend on the language.
 */
#include "cli/option_table.h"

#include <array>

#include "settings/settings.h"
#include "rules/rule_table.h"
#include "texts/command_line_texts.h"

namespace cli {
namespace {

// By the order of the Command enum these bits are 1, 2, 4, 8 and 32, together 47. The mask fills
// the rows below and is also the test in IsExtractionOption and IsReadingCommand, so a command
// added here gains the reading options and changes both answers at once.
constexpr unsigned kReadingCommands = CommandBit(Command::kExtract) | CommandBit(Command::kNames) |
                                      CommandBit(Command::kRename) | CommandBit(Command::kSearch) |
                                      CommandBit(Command::kWatch);
// The reading options that making a scan searchable takes too: its bounds
// are the recognition row's, and it reads through the same cache.
constexpr unsigned kRecognitionReading = kReadingCommands | CommandBit(Command::kOcr);
constexpr unsigned kFolderReading = CommandBit(Command::kNames) | CommandBit(Command::kRename) |
                                    CommandBit(Command::kSearch);
// Watch is left out although it takes --rules: that row adds its bit by hand, while --date, which
// uses this mask alone, stays refused for watch.
constexpr unsigned kNaming = CommandBit(Command::kNames) | CommandBit(Command::kRename);

std::string Number(std::uint64_t value) { return std::to_string(value); }

// The operands text is more than help: OperandCount counts its words and ParseCommandLine enforces
// the result, so rewording "WORD FOLDER" can change how many operands search demands.
constexpr std::array kCommands = {
    CommandRow{"extract", Command::kExtract, "FILE",
                {texts::kExtractCommand}},
    CommandRow{"names", Command::kNames, "FOLDER",
                {texts::kNamesCommand}},
    CommandRow{"rename", Command::kRename, "FOLDER",
                {texts::kRenameCommand}},
    CommandRow{"search", Command::kSearch, "WORD FOLDER",
                {texts::kSearchCommand}},
    CommandRow{"undo", Command::kUndo, "",
                {texts::kUndoCommand}},
    CommandRow{"watch", Command::kWatch, "FOLDER",
                {texts::kWatchCommand}},
    CommandRow{"ocr", Command::kOcr, "FILE|FOLDER...",
                {texts::kOcrCommand}},
};

// The default lambdas must capture nothing, because default_text is a plain function pointer. A
// new flag also needs its case in ApplyFlag, and a new value kind its case in ApplyValue; a row
// alone makes the option known but sets nothing.
constexpr std::array kOptions = {
    OptionRow{OptionId::kProfile, "--profile", "N", kReadingCommands, ValueKind::kDeviceRow,
               {texts::kProfileOption},
               settings::kScanner.name,
               [](Language) { return Number(settings::kDefaultScanner); }},
    OptionRow{OptionId::kNewline, "--newline", "0|1", kReadingCommands, ValueKind::kZeroOrOne,
               {texts::kNewlineOption},
               settings::kAddNewline.name,
               [](Language) { return Number(settings::kDefaultAddNewline != 0 ? 1 : 0); }},
    OptionRow{OptionId::kBuffer, "--buffer", "BYTES", kReadingCommands, ValueKind::kBytes,
               {texts::kBufferOption},
               settings::kBuffer.name,
               [](Language) { return Number(settings::kDefaultBuffer); }},
    OptionRow{OptionId::kTimeout, "--timeout", "SECONDS", kRecognitionReading, ValueKind::kWholeSeconds,
               {texts::kTimeoutOption},
               settings::kTimeout.name,
               [](Language) { return Number(settings::kDefaultTimeout); }},
    OptionRow{OptionId::kDocumentTimeout, "--document-timeout", "SECONDS", kRecognitionReading,
               ValueKind::kWholeSeconds,
               {texts::kDocumentTimeoutOption},
               settings::kDocumentTimeout.name,
               [](Language) { return Number(settings::kDefaultDocumentTimeout); }},
    OptionRow{OptionId::kRaw, "--raw", "", kReadingCommands, ValueKind::kFlag,
               {texts::kRawOption},
               "", nullptr},
    OptionRow{OptionId::kNoCache, "--no-cache", "", kRecognitionReading, ValueKind::kFlag,
               {texts::kNoCacheOption},
               "", nullptr},
    OptionRow{OptionId::kJobs, "--jobs", "N", kFolderReading, ValueKind::kCount,
               {texts::kJobsOption},
               "",
               [](Language language) {
                 // Told in words, since ParseCommandLine takes the number from the machine it runs
                 // on.
                 return std::string(Help(texts::kProcessorsDefault).In(language));
               }},
    OptionRow{OptionId::kRules, "--rules", "FILE", kNaming | CommandBit(Command::kWatch), ValueKind::kRuleFile,
               {texts::kRulesOption},
               "",
               [](Language) { return std::string("./") + rules::kRuleFileName; }},
    OptionRow{OptionId::kDate, "--date", "YYYY-MM-DD", kNaming, ValueKind::kDate,
               {texts::kDateOption},
               "",
               [](Language language) { return std::string(Help(texts::kTodayDefault).In(language)); }},
    OptionRow{OptionId::kDryRun, "--dry-run", "", CommandBit(Command::kRename) | CommandBit(Command::kUndo),
               ValueKind::kFlag,
               {texts::kDryRunOption}, "", nullptr},
    OptionRow{OptionId::kExplain, "--explain", "", CommandBit(Command::kNames), ValueKind::kFlag,
               {texts::kExplainOption},
               "", nullptr},
    OptionRow{OptionId::kSettle, "--settle", "SECONDS", CommandBit(Command::kWatch), ValueKind::kSeconds,
               {texts::kSettleOption},
               "",
               [](Language) {
                 // Whole seconds print without a point, so 2000 gives "2".
                 const auto thousandths = kDefaultSettle.count();
                 std::string text = Number(thousandths / 1000);
                 if (thousandths % 1000 != 0) {
                   // Adding 1000 and cutting the leading 1 keeps the zeros after the point: 1050
                   // leaves 50, then 1050, then "050", which is trimmed to "05" and printed as
                   // "1.05". The trimming stops before the text is empty, because a remainder
                   // other than 0 has a digit other than 0.
                   std::string fraction = Number(1000 + thousandths % 1000).substr(1);
                   while (fraction.back() == '0') fraction.pop_back();
                   text += "." + fraction;
                 }
                 return text;
               }},
    OptionRow{OptionId::kPoll, "--poll", "SECONDS", CommandBit(Command::kWatch), ValueKind::kIntervalSeconds,
               {texts::kPollOption},
               "", nullptr},
    OptionRow{OptionId::kExisting, "--existing", "", CommandBit(Command::kWatch), ValueKind::kFlag,
               {texts::kExistingOption}, "",
               nullptr},
    OptionRow{OptionId::kOutput, "--output", "DIR", CommandBit(Command::kOcr), ValueKind::kFolder,
               {texts::kOutputOption},
               "", nullptr},
    OptionRow{OptionId::kForce, "--force", "", CommandBit(Command::kOcr), ValueKind::kFlag,
               {texts::kForceOption},
               "", nullptr},
};

}  // namespace

// The spans view arrays that live as long as the program, so callers may keep them, and pointers
// to their rows, without copying.
std::span<const CommandRow> CommandTable() { return kCommands; }
std::span<const OptionRow> OptionTable() { return kOptions; }

// The match is exact, with no abbreviations and no folding of case.
const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// The name includes its dashes but no value: "--jobs=4" is not found, so the caller cuts it at the
// equals sign first.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The option must be taken by the whole reading set, and further commands do no harm: --timeout
// has 111, and 111 & 47 is 47, so it counts; --jobs has 14, and 14 & 47 is 14, so it does not.
bool IsExtractionOption(const OptionRow& option) {
  return (option.commands & kReadingCommands) == kReadingCommands;
}

// False for undo, and for ocr too, although ocr takes a few of the reading options.
bool IsReadingCommand(Command command) { return (kReadingCommands & CommandBit(command)) != 0; }

}  // namespace cli
