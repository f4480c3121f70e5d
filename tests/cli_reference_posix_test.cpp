// What the build writes from kestrune-cli's table of commands and options
// besides --help: the manual pages in English and Japanese name every
// command, option and device row, and the bash completion offers each
// command exactly the options its parser takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "cli/options.h"
#include "extract/device_rows.h"
#include "tests/support/test_env.h"

namespace {

// Checks generated reference files under kReference against the live option table, device row
// names and parser. The manual pages are read as text and searched for exact troff fragments. The
// completion script is run in a real bash through Complete, and what it offers is compared with
// the options that ParserTakes finds by running the parser in this process. An option added to the
// table but not to the generated files therefore fails here.
const std::string kReference = KESTRUNE_CLI_REFERENCE_DIR;

// What `command` wrote on stdout.
std::string Output(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  // A failed popen looks the same as a command that printed nothing; the exit status is dropped
  // too, so callers judge by the text alone.
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, read);
  pclose(pipe);
  return out;
}

// troff's form of a name: its hyphens escaped.
std::string Troff(std::string_view text) {
  std::string out;
  // "--dry-run" becomes "\-\-dry\-run".
  for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(CliReferenceTest, ManPagesNameEveryCommandOptionAndRow) {
  for (const std::string page : {"/man/kestrune-cli.1", "/man/ja/kestrune-cli.1"}) {
    SCOPED_TRACE(page);
    const std::string text = test::ReadFileBytes(kReference + page);
    // ASSERT leaves the whole test, so an empty English page means the Japanese one isn't looked
    // at.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('@'), std::string::npos) << "a placeholder left";
    for (const std::string_view command : {"extract", "names", "rename", "search", "undo", "watch"}) {
      EXPECT_NE(text.find(".B kestrune\\-cli " + std::string(command) + "\n"), std::string::npos) << command;
      EXPECT_NE(text.find(".TP\n.B " + std::string(command) + "\n"), std::string::npos) << command;
    }
    for (const cli::OptionRow& option : cli::OptionTable()) {
      EXPECT_NE(text.find(".TP\n\\fB" + Troff(option.name) + "\\fR"), std::string::npos) << option.name;
    }
    for (std::size_t row = 0; row < extract::kDeviceRowNames.size(); ++row) {
      // Number and name must stand on adjacent lines, which ties each name to its index in
      // kDeviceRowNames.
      EXPECT_NE(text.find(".B " + std::to_string(row) + "\n" + Troff(extract::kDeviceRowNames[row]) + "\n"),
                std::string::npos)
          << row;
    }
    EXPECT_NE(text.find(page.find("/ja/") == std::string::npos ? ".SH \"EXIT STATUS\"" : ".SH 終了状態"),
              std::string::npos);
  }
}

// The completion's words for the command line typed so far, the last word
// being completed; _init_completion and _filedir stand in for those of the
// bash-completion package.
std::vector<std::string> Complete(const std::vector<std::string>& words) {
  std::string script =
      "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD; cur=${COMP_WORDS[COMP_CWORD]}; "
      "prev=${COMP_WORDS[COMP_CWORD-1]}; }; "
      "_filedir() { COMPREPLY=(\"filedir:$*\"); }; "
      "source '" + kReference + "/kestrune-cli.bash-completion'; COMP_WORDS=(kestrune-cli";
  // Single quotes keep an empty word as an array element of its own; a word must not itself
  // contain a single quote.
  for (const std::string& word : words) script += " '" + word + "'";
  // Element 0 is the program name, so the last word's index equals words.size(): {"names",
  // "--profile", ""} gives 3.
  script += "); COMP_CWORD=" + std::to_string(words.size()) + "; _kestrune_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
  std::string quoted;
  // The script passes through the shell of popen first. Each ' becomes '\'', which closes the
  // quoting, adds a literal quote and opens it again.
  for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const std::string out = Output("bash -c '" + quoted + "'");
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    // With no completions printf still prints one blank line; skipping it yields an empty list.
    if (end > start) lines.push_back(out.substr(start, end - start));
  }
  return lines;
}

// Only an "unknown option" error counts as refusal. Other errors, such as one for a missing
// operand, still mean the option is taken.
bool ParserTakes(const std::string& command, const std::string& option) {
  std::vector<std::string> arguments = {"kestrune-cli", command, option};
  const cli::OptionRow* option_row = cli::FindOption(option);
  if (option_row && option_row->kind != cli::ValueKind::kFlag) arguments.push_back(option_row->kind == cli::ValueKind::kDate ? "2008-12-10" : "1");
  std::vector<char*> argv;
  // Pointers are collected after the last push_back, since growing the vector could move the
  // strings.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  const cli::ParsedCommandLine parsed = cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  return parsed.error.find("unknown option") == std::string::npos;
}

class CliCompletionTest : public test::DialogTest {};

TEST_F(CliCompletionTest, OffersEachCommandTheOptionsItsParserTakes) {
  EXPECT_EQ(Complete({""}), (std::vector<std::string>{"extract", "names", "rename", "search", "undo", "watch",
                                                       "ocr", "--help", "--version"}));
  for (const std::string command : {"extract", "names", "rename", "search", "undo", "watch", "ocr"}) {
    SCOPED_TRACE(command);
    const std::vector<std::string> offered = Complete({command, "--"});
    std::vector<std::string> taken;
    for (const cli::OptionRow& option : cli::OptionTable()) {
      if (ParserTakes(command, std::string(option.name))) taken.emplace_back(option.name);
    }
    taken.push_back("--help");
    // Order counts: table order, then --help.
    EXPECT_EQ(offered, taken);
  }
  EXPECT_EQ(Complete({"names", "--profile", ""}), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Complete({"extract", "--newline", ""}), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(Complete({"rename", "--rules", ""}), (std::vector<std::string>{"filedir:csv"}));
  EXPECT_EQ(Complete({"watch", "--settle", ""}), std::vector<std::string>{});
  EXPECT_EQ(Complete({"extract", ""}), (std::vector<std::string>{"filedir:pdf"}));
  EXPECT_EQ(Complete({"names", ""}), (std::vector<std::string>{"filedir:-d"}));
  EXPECT_EQ(Complete({"ocr", ""}), (std::vector<std::string>{"filedir:pdf"}));
  EXPECT_EQ(Complete({"ocr", "--output", ""}), (std::vector<std::string>{"filedir:-d"}));
}

}  // namespace
