/*
 * Builds the usage text by walking the command and option tables, so a new table row shows up in
 * the help without a change here. UsageText appends section after section to one string through
 * the Append helpers, which break lines by display columns and not by bytes. The functions outside
 * the unnamed namespace work out the words, defaults and command lists that those helpers print.
 * What a command takes is asked of Takes and IsExtractionOption each time, so the synopsis and the
 * option list agree.
 */
#include "cli/help_text.h"

#include <string_view>

#include "extract/device_rows.h"
#include "settings/settings.h"
#include "texts/command_line_texts.h"

namespace cli {
namespace {

// In display columns, with the indentation counted in.
constexpr std::size_t kWidth = 96;

bool IsJapanese(Language language) { return language == Language::kJapanese; }

// The columns a UTF-8 text takes: two for a character of three or more
// bytes (the wide ones of Japanese), one for the others.
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // A continuation byte (0x80 to 0xBF) meets neither condition and adds nothing, so each
    // character counts once, by its lead byte: 請求書 is nine bytes and six columns.
    if (byte < 0x80 || (byte >= 0xC0 && byte < 0xE0)) {
      ++columns;
    } else if (byte >= 0xE0) {
      columns += 2;
    }
  }
  return columns;
}

// The next piece of `text` that a line may end after: up to a space (which
// is dropped, and `spaced` set) or after a Japanese comma or full stop.
std::string_view NextPiece(std::string_view& text, bool& spaced) {
  std::size_t end = 0;
  spaced = false;
  while (end < text.size()) {
    if (text[end] == ' ') {
      spaced = true;
      break;
    }
    if (text.substr(end).starts_with(texts::kIdeographicComma) ||
        text.substr(end).starts_with(texts::kIdeographicFullStop)) {
      // The comma's size serves for the full stop too, so both constants must have the same length
      // in bytes. The mark itself stays at the end of the piece.
      end += texts::kIdeographicComma.size();
      break;
    }
    ++end;
  }
  const std::string_view piece = text.substr(0, end);
  // Takes at least one byte off a text that is not empty, which is what ends the loop in
  // AppendWrapped. A space at the very start gives an empty piece.
  text.remove_prefix(spaced ? end + 1 : end);
  return piece;
}

// `text` broken into lines of at most kWidth columns, at its spaces and
// after the Japanese commas and full stops, each line after `indent`
// spaces; `first_used` columns of the first line are taken.
void AppendWrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t first_used) {
  std::size_t used = first_used;
  bool line_empty = true;
  bool space_before = false;
  while (!text.empty()) {
    bool spaced = false;
    const std::string_view piece = NextPiece(text, spaced);
    // The space that NextPiece dropped comes back only between two pieces on one line. At a break
    // the line feed replaces it, and after a Japanese comma or full stop there was none.
    const std::size_t gap = space_before && !line_empty ? 1 : 0;
    // With 90 columns used and a gap of 1, a piece of 5 columns ends at 96 and stays, while one of
    // 6 would reach 97 and moves to a new line. The first piece of a line is never moved, so a
    // piece wider than the line runs over instead of looping.
    if (!line_empty && used + gap + Columns(piece) > kWidth) {
      out += '\n';
      out.append(indent, ' ');
      used = indent;
      line_empty = true;
    } else if (gap) {
      out += ' ';
      ++used;
    }
    out += piece;
    used += Columns(piece);
    line_empty = false;
    space_before = spaced;
  }
  out += '\n';
}

void AppendSynopsis(std::string& out, const CommandRow& command, std::string_view lead) {
  std::string head = std::string(lead) + "kestrune-cli " + std::string(command.name);
  out += head;
  std::size_t used = Columns(head);
  // The column where the first word starts. A continuation line gets one space fewer, because each
  // word brings its own leading space: after a head of 25 columns the words of every line start at
  // column 26, counted from 0.
  const std::size_t indent = used + 1;
  for (const std::string& word : SynopsisWords(command)) {
    // Words are measured in bytes here, which equals columns only for ASCII names and operands.
    if (used + 1 + word.size() > kWidth) {
      out += '\n';
      out.append(indent - 1, ' ');
      used = indent - 1;
    }
    out += ' ';
    out += word;
    used += 1 + word.size();
  }
  out += '\n';
}

// With `name_commands` the head lists the commands that take the option; without it, only those
// beyond the reading commands, as the section's heading covers the rest. The head is not wrapped,
// only the help text below it.
void AppendOption(std::string& out, const OptionRow& option, Language language, bool name_commands) {
  std::string head = "  " + std::string(option.name);
  if (!option.value_name.empty()) head += " " + std::string(option.value_name);
  if (name_commands) {
    head += " (" + CommandsText(option, language) + ")";
  } else if (const std::string beyond = CommandsBeyondReading(option, language); !beyond.empty()) {
    head += texts::Fill(Help(texts::kAlsoTakenBy).In(language), {beyond});
  }
  std::string text(option.help.In(language));
  const std::string default_text = DefaultText(option, language);
  if (!default_text.empty()) text += texts::Fill(Help(texts::kDefault).In(language), {default_text});
  out += head;
  out += "\n      ";
  AppendWrapped(out, text, 6, 6);
}

}  // namespace

std::vector<std::string> SynopsisWords(const CommandRow& command) {
  std::vector<std::string> words;
  // Starts false for extract, so that its extraction options are listed one by one. For another
  // command it stays true only while the command takes every extraction option; a single one
  // missing brings the individual listing back.
  bool all_extraction = command.command != Command::kExtract;
  bool any_extraction = false;
  for (const OptionRow& option : OptionTable()) {
    if (!IsExtractionOption(option)) continue;
    any_extraction = any_extraction || Takes(option, command.command);
    all_extraction = all_extraction && Takes(option, command.command);
  }
  if (any_extraction && all_extraction) words.emplace_back("[OPTIONS]");
  for (const OptionRow& option : OptionTable()) {
    // Extraction options are skipped only when "[OPTIONS]" already stands for them.
    if (!Takes(option, command.command) || (all_extraction && IsExtractionOption(option))) continue;
    std::string word = "[" + std::string(option.name);
    if (!option.value_name.empty()) word += " " + std::string(option.value_name);
    words.push_back(word + "]");
  }
  std::string_view operands = command.operands;
  while (!operands.empty()) {
    const std::size_t space = operands.find(' ');
    // For the last operand `space` is npos, and substr then gives the whole rest.
    words.emplace_back(operands.substr(0, space));
    operands = space == std::string_view::npos ? std::string_view() : operands.substr(space + 1);
  }
  return words;
}

std::string DefaultText(const OptionRow& option, Language language) {
  if (!option.default_text) return "";
  const std::string value = option.default_text(language);
  if (option.settings_key.empty()) return value;
  const std::string file = std::string("./") + settings::kFileName;
  const std::string_view text = Help(texts::kSettingThenDefault).In(language);
  // The values are filled in by position, and the Japanese sentence names the file before the key,
  // so the order here must follow the wording of each text.
  if (IsJapanese(language)) return texts::Fill(text, {file, option.settings_key, value});
  return texts::Fill(text, {option.settings_key, file, value});
}

std::string CommandsText(const OptionRow& option, Language language) {
  if (IsExtractionOption(option)) {
    std::string text(Help(texts::kReadingCommands).In(language));
    // Extraction options name the reading commands by one phrase, then add the others; the options
    // below list each command by name.
    const std::string beyond = CommandsBeyondReading(option, language);
    if (!beyond.empty()) text += std::string(Help(texts::kCommandSeparator).In(language)) + beyond;
    return text;
  }
  std::string text;
  for (const CommandRow& command : CommandTable()) {
    if (!Takes(option, command.command)) continue;
    if (!text.empty()) text += ", ";
    text += command.name;
  }
  return text;
}

std::string CommandsBeyondReading(const OptionRow& option, Language language) {
  std::string text;
  for (const CommandRow& command : CommandTable()) {
    if (IsReadingCommand(command.command) || !Takes(option, command.command)) continue;
    if (!text.empty()) text += Help(texts::kCommandSeparator).In(language);
    text += command.name;
  }
  return text;
}

HelpText DeviceRowsHeading() { return {texts::kDeviceRowsHeading}; }

HelpText OutputNote() { return {texts::kOutputNote}; }

HelpText ExitStatusNote() { return {texts::kExitStatusNote}; }

std::string UsageText(Language language) {
  std::string out;
  std::string_view lead = Help(texts::kUsageLead).In(language);
  // Blanks as wide as the lead, so that later commands line up under the first. It has to outlive
  // the loop, since `lead` becomes a view of it.
  const std::string continuation(Columns(lead), ' ');
  for (const CommandRow& command : CommandTable()) {
    AppendSynopsis(out, command, lead);
    lead = continuation;
  }
  out += continuation + "kestrune-cli --help | --version\n";

  out += "\n" + std::string(Help(texts::kCommandsHeading).In(language)) + "\n";
  for (const CommandRow& command : CommandTable()) {
    std::string head = "  " + std::string(command.name);
    // Pads to the column where the help text starts: "names" with its two spaces takes 7, so 4 are
    // added. A command name may have at most 9 bytes, because the subtraction is unsigned and
    // would wrap around; with 8 or fewer a gap remains.
    head.append(11 - head.size(), ' ');
    out += head;
    AppendWrapped(out, command.help.In(language), 11, 11);
  }

  out += "\n" + std::string(Help(texts::kReadingOptionsHelpHeading).In(language)) + "\n";
  // The table is walked twice, once for each section, so its rows need not be grouped by kind.
  for (const OptionRow& option : OptionTable()) {
    if (IsExtractionOption(option)) AppendOption(out, option, language, false);
  }
  out += std::string(Help(texts::kOtherOptionsHeading).In(language)) + ":\n";
  for (const OptionRow& option : OptionTable()) {
    if (!IsExtractionOption(option)) AppendOption(out, option, language, true);
  }

  out += '\n';
  AppendWrapped(out, DeviceRowsHeading().In(language), 0, 0);
  for (std::size_t row = 0; row < extract::kDeviceRowNames.size(); ++row) {
    // The number shown is the row's index in kDeviceRowNames, so reordering that array renumbers
    // the list.
    out += "  " + std::to_string(row) + "  " + std::string(extract::kDeviceRowNames[row]) + "\n";
  }
  out += '\n';
  AppendWrapped(out, OutputNote().In(language), 0, 0);
  AppendWrapped(out, std::string(Help(texts::kExitStatusLead).In(language)) + std::string(ExitStatusNote().In(language)),
                0, 0);
  return out;
}

}  // namespace cli
