// Writes, at build time, what kestrune-cli's table of commands and options
// (cli/option_table.h) makes besides --help: the bash completion, and the
// generated sections of the manual page in English or Japanese, which
// packaging/man_page.cmake puts into the page's template.
//
//   cli_reference_writer completion
//   cli_reference_writer man en|ja synopsis|commands|options|devices|notes|exit-status
//
// Each writes to stdout.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/help_text.h"
#include "cli/option_table.h"
#include "extract/device_rows.h"
#include "texts/command_line_texts.h"

namespace {

using cli::Help;
using cli::Language;

// Text for troff: backslashes and hyphens escaped, no line that starts a
// request.
std::string Troff(std::string_view text) {
  // Goes character by character, so a backslash put in for one character is not escaped again:
  // "a-b" becomes "a\-b".
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // The zero-width \& moves a leading dot or apostrophe off the start of the line, so that troff
  // prints ".5" and does not take it for a request.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// The text is escaped before the font codes go round it. The result must not pass through Troff
// again, or the codes themselves would be printed.
std::string Bold(std::string_view text) { return "\\fB" + Troff(text) + "\\fR"; }
std::string Italic(std::string_view text) { return "\\fI" + Troff(text) + "\\fR"; }

// "[--jobs N]" as "[\fB\-\-jobs\fR \fIN\fR]", an operand in italics.
std::string SynopsisWord(const std::string& word) {
  // The word must not be empty, as front() is read unchecked. A word in brackets is taken to end
  // in "]", and the next line cuts both ends off.
  if (word.front() != '[') return Italic(word);
  const std::string inner = word.substr(1, word.size() - 2);
  // OPTIONS stands for options and is not typed as it is, so it is italic like an operand.
  if (inner == "OPTIONS") return "[" + Italic(inner) + "]";
  // For "--jobs N" the space is at 6, giving "--jobs" and "N". Without a space, substr up to npos
  // takes the whole word and no value follows.
  const std::size_t space = inner.find(' ');
  std::string out = "[" + Bold(inner.substr(0, space));
  if (space != std::string::npos) out += " " + Italic(inner.substr(space + 1));
  return out + "]";
}

// Joins the help, the default where there is one, a full stop, and the commands that take the
// option. The text comes back unescaped; WriteOptions passes it through Troff once.
std::string OptionText(const cli::OptionRow& option, Language language) {
  std::string text(option.help.In(language));
  const std::string default_text = cli::DefaultText(option, language);
  if (!default_text.empty()) text += texts::Fill(Help(texts::kDefault).In(language), {default_text});
  text += Help(texts::kFullStop).In(language);
  text += Help(texts::kTakenBy).In(language);
  text += cli::CommandsText(option, language);
  text += Help(texts::kFullStop).In(language);
  return text;
}

void WriteSynopsis() {
  for (const cli::CommandRow& command : cli::CommandTable()) {
    std::printf(".B kestrune\\-cli %s\n", Troff(command.name).c_str());
    std::string line;
    // The words carry their own font codes, so they go on a line after the .B request, which would
    // set them in bold.
    for (const std::string& word : cli::SynopsisWords(command)) line += (line.empty() ? "" : " ") + SynopsisWord(word);
    // A command without words gets no line here, since an empty line makes troff leave vertical
    // space.
    if (!line.empty()) std::printf("%s\n", line.c_str());
    std::printf(".br\n");
  }
  std::printf(".B kestrune\\-cli\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n");
}

void WriteCommands(Language language) {
  for (const cli::CommandRow& command : cli::CommandTable()) {
    // .TP takes the next line as the tag and what follows as the indented text, so name and help
    // must stay on separate lines in this order.
    std::printf(".TP\n.B %s\n%s\n", Troff(command.name).c_str(), Troff(command.help.In(language)).c_str());
  }
}

void WriteOptions(Language language) {
  // Two passes over the table, one for each heading. An option is written in the pass that matches
  // IsExtractionOption, so it appears once, and the table's order holds within each section.
  for (const bool extraction : {true, false}) {
    const texts::HelpText& heading = extraction ? texts::kReadingOptionsHeading : texts::kOtherOptionsHeading;
    std::printf(".SS \"%s\"\n", std::string(Help(heading).In(language)).c_str());
    for (const cli::OptionRow& option : cli::OptionTable()) {
      if (cli::IsExtractionOption(option) != extraction) continue;
      // Name and value share one line in two fonts, hence font codes here and not a .B request.
      std::string head = Bold(option.name);
      if (!option.value_name.empty()) head += " " + Italic(option.value_name);
      std::printf(".TP\n%s\n%s\n", head.c_str(), Troff(OptionText(option, language)).c_str());
    }
  }
}

void WriteDevices(Language language) {
  std::printf("%s\n", Troff(cli::DeviceRowsHeading().In(language)).c_str());
  // The number shown is the index in kDeviceRowNames, the same one CompletionOfValue offers;
  // reordering the names changes both.
  for (std::size_t row = 0; row < extract::kDeviceRowNames.size(); ++row) {
    std::printf(".TP\n.B %zu\n%s\n", row, Troff(extract::kDeviceRowNames[row]).c_str());
  }
}

// The words that complete a value of the option; "" for none to offer.
std::string CompletionOfValue(const cli::OptionRow& option) {
  // Gives a line of bash that WriteCompletion puts into the option's case arm; $cur is expanded
  // when the completion runs, not here. Three device rows would give the words "0 1 2".
  switch (option.kind) {
    case cli::ValueKind::kDeviceRow: {
      std::string rows;
      for (std::size_t row = 0; row < extract::kDeviceRowNames.size(); ++row) {
        rows += (row ? " " : "") + std::to_string(row);
      }
      return "COMPREPLY=($(compgen -W \"" + rows + "\" -- \"$cur\"))";
    }
    case cli::ValueKind::kZeroOrOne: return "COMPREPLY=($(compgen -W \"0 1\" -- \"$cur\"))";
    case cli::ValueKind::kRuleFile: return "_filedir csv";
    case cli::ValueKind::kFolder: return "_filedir -d";
    default: return "";
  }
}

void WriteCompletion() {
  std::string commands;
  // The names joined by spaces serve twice: as compgen's word list and, with bars put in, as a
  // case pattern.
  for (const cli::CommandRow& command : cli::CommandTable()) commands += (commands.empty() ? "" : " ") + std::string(command.name);
  // In the generated function, -s splits "--option=value" so that prev holds the option and cur
  // the value. The loop then stops at the first word before the cursor that is a command.
  std::printf("# bash completion for kestrune-cli, written at build time from its table of\n"
              "# commands and options (cli/option_table.cpp): its commands, each command's\n"
              "# options, and the values the options and operands want.\n"
              "_kestrune_cli() {\n"
              "  local cur prev words cword\n"
              "  _init_completion -s || return\n\n"
              "  local command=\"\" index\n"
              "  for ((index = 1; index < cword; index++)); do\n"
              "    case \"${words[index]}\" in\n"
              "      ");
  std::string alternatives = commands;
  // Each space grows to three characters, so the search goes on 3 further and does not find the
  // spaces just put in. "a b c" has one at 1, becomes "a | b c", and the search from 4 finds the
  // next at 5.
  for (std::size_t at = alternatives.find(' '); at != std::string::npos; at = alternatives.find(' ', at + 3)) {
    alternatives.replace(at, 1, " | ");
  }
  std::printf("%s)\n"
              "        command=${words[index]}\n"
              "        break\n"
              "        ;;\n"
              "    esac\n"
              "  done\n\n"
              "  if [[ -z $command ]]; then\n"
              "    COMPREPLY=($(compgen -W \"%s --help --version\" -- \"$cur\"))\n"
              "    return\n"
              "  fi\n\n"
              "  case \"$prev\" in\n",
              alternatives.c_str(), commands.c_str());
  std::string without_completion;
  for (const cli::OptionRow& option : cli::OptionTable()) {
    // A flag takes no value, so the word after it is completed as if the flag were not there.
    if (option.kind == cli::ValueKind::kFlag) continue;
    const std::string completion = CompletionOfValue(option);
    // Options with nothing to offer share one arm that only returns, so that no file or option
    // name is suggested where their value belongs.
    if (completion.empty()) {
      without_completion += (without_completion.empty() ? "" : " | ") + std::string(option.name);
      continue;
    }
    std::printf("    %s)\n      %s\n      return\n      ;;\n", std::string(option.name).c_str(), completion.c_str());
  }
  // Left out when the list is empty, because a case arm without a pattern is a syntax error in
  // bash.
  if (!without_completion.empty()) std::printf("    %s)\n      return\n      ;;\n", without_completion.c_str());
  std::printf("  esac\n\n  local options\n  case \"$command\" in\n");
  for (const cli::CommandRow& command : cli::CommandTable()) {
    std::string options;
    for (const cli::OptionRow& option : cli::OptionTable()) {
      // Only the options this command takes are listed; --help is added to them below, for
      // whichever command was found.
      if (cli::Takes(option, command.command)) options += (options.empty() ? "" : " ") + std::string(option.name);
    }
    std::printf("    %s) options=\"%s\" ;;\n", std::string(command.name).c_str(), options.c_str());
  }
  std::printf("  esac\n"
              "  if [[ $cur == -* ]]; then\n"
              "    COMPREPLY=($(compgen -W \"$options --help\" -- \"$cur\"))\n"
              "    return\n"
              "  fi\n"
              "  case \"$command\" in\n");
  for (const cli::CommandRow& command : cli::CommandTable()) {
    // The operands are compared as whole strings, so a command whose operands are spelled
    // otherwise falls to the last arm, which offers folders only. _filedir pdf lists folders
    // beside the PDF files, which also serves FILE|FOLDER.
    if (command.operands == "FILE" || command.operands == "FILE|FOLDER...") std::printf("    %s) _filedir pdf ;;\n", std::string(command.name).c_str());
  }
  std::printf("    *) _filedir -d ;;\n"
              "  esac\n"
              "} &&\n"
              "  complete -F _kestrune_cli kestrune-cli\n");
}

// Returns the exit status, so that main can end with it directly; 2 tells wrong arguments from the
// 1 of a failed flush.
int Usage() {
  std::fputs("usage: cli_reference_writer completion\n"
             "       cli_reference_writer man en|ja synopsis|commands|options|devices|notes|exit-status\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "completion") {
    WriteCompletion();
    return 0;
  }
  if (argc != 4 || std::string_view(argv[1]) != "man") return Usage();
  const std::string_view language_name = argv[2];
  if (language_name != "en" && language_name != "ja") return Usage();
  // Only "en" and "ja" get this far, so whatever is not "ja" is English.
  const Language language = language_name == "ja" ? Language::kJapanese : Language::kEnglish;
  const std::string_view section = argv[3];
  if (section == "synopsis") {
    // The synopsis has no translated text, yet the language argument must still be given and
    // valid.
    WriteSynopsis();
  } else if (section == "commands") {
    WriteCommands(language);
  } else if (section == "options") {
    WriteOptions(language);
  } else if (section == "devices") {
    WriteDevices(language);
  } else if (section == "notes") {
    std::printf("%s\n", Troff(cli::OutputNote().In(language)).c_str());
  } else if (section == "exit-status") {
    std::printf("%s\n", Troff(cli::ExitStatusNote().In(language)).c_str());
  } else {
    return Usage();
  }
  // Output is buffered, so a full disk may show only at this flush; status 1 then tells the caller
  // that the section is not complete.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
