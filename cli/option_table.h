// The one table of kestrune-cli's commands and options: each name, which
// commands take it, the kind of its value (which is its check), its default
// (printed from the one definition of each) and its help in English and
// Japanese. The parser (options.cpp), --help (help_text.cpp) and, at build
// time, the bash completion and the manual pages
// (packaging/cli_reference_writer.cpp) are all made from it.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "texts/command_line_texts.h"

namespace cli {

enum class Command { kExtract, kNames, kRename, kSearch, kUndo, kWatch, kOcr };

// The language of --help and the manual pages (user_language.h).
enum class Language { kEnglish, kJapanese };

// A text of the help in both languages, UTF-8, from the catalogue.
struct HelpText : texts::HelpText {
  std::string_view In(Language language) const { return language == Language::kJapanese ? japanese : english; }
};

// A text of the catalogue as the help takes it.
inline HelpText Help(const texts::HelpText& text) { return {text}; }

// The commands that take an option, one bit each.
constexpr unsigned CommandBit(Command command) { return 1u << static_cast<unsigned>(command); }

struct CommandRow {
  std::string_view name;
  Command command;
  // The operands, as the usage names them ("FILE", "WORD FOLDER"); empty for
  // none. Each word is one operand; a last word ending in "..." is one or
  // more.
  std::string_view operands;
  HelpText help;
};

// What an option's value is, which is also how it is checked.
enum class ValueKind {
  kFlag,            // no value
  kDeviceRow,       // a row of the device list, 0..6
  kZeroOrOne,       // 0 or 1
  kBytes,           // a whole number of 32 bits
  kWholeSeconds,    // a positive whole number of seconds, 32 bits
  kCount,           // a positive whole number
  kRuleFile,        // a path, not empty
  kDate,            // YYYY-MM-DD, a real calendar day
  kSeconds,         // seconds with up to three decimals, at most a day, 0 allowed
  kIntervalSeconds,  // the same, not 0
  kFolder            // a folder's path, not empty
};

enum class OptionId {
  kProfile,
  kNewline,
  kBuffer,
  kTimeout,
  kDocumentTimeout,
  kRaw,
  kNoCache,
  kJobs,
  kRules,
  kDate,
  kDryRun,
  kExplain,
  kSettle,
  kPoll,
  kExisting,
  kOutput,
  kForce
};

struct OptionRow {
  OptionId id;
  std::string_view name;        // "--profile"
  std::string_view value_name;  // "N"; empty for a flag
  unsigned commands;            // CommandBit of each command that takes it
  ValueKind kind;
  HelpText help;
  // The kestrune.ini key whose value comes before the default, or empty.
  std::string_view settings_key;
  // The default as the help prints it, from the value's one definition;
  // null when there is none to tell (a flag).
  std::string (*default_text)(Language);
};

// watch's --settle when it is not given.
inline constexpr std::chrono::milliseconds kDefaultSettle{2000};

std::span<const CommandRow> CommandTable();
std::span<const OptionRow> OptionTable();

// The command or option of that name; null when there is none.
const CommandRow* FindCommand(std::string_view name);
const OptionRow* FindOption(std::string_view name);

inline bool Takes(const OptionRow& option, Command command) { return (option.commands & CommandBit(command)) != 0; }

// The options that read documents (the extraction options): every command
// that reads takes all of them, so the usage writes them as OPTIONS. Some
// are taken by a command beyond those too (ocr takes the recognition row's
// bounds and its cache), which names them one by one.
bool IsExtractionOption(const OptionRow& option);
// Whether `command` is one of those that take every extraction option.
bool IsReadingCommand(Command command);

}  // namespace cli
