// kestrune-cli --help, made from the table of commands and options
// (option_table.h) in English or Japanese; the pieces that the manual pages
// take too (packaging/cli_reference_writer.cpp).
#pragma once

#include <string>
#include <vector>

#include "cli/option_table.h"

namespace cli {

// The usage text, ending with a line feed: the synopsis of each command,
// what each does, the options with their defaults, the device rows, the
// output and the exit status.
std::string UsageText(Language language);

// The words of a command's synopsis after its name: "[OPTIONS]" for the
// extraction options when the command takes them and is not extract, then
// "[--jobs N]" and the like, then the operands.
std::vector<std::string> SynopsisWords(const CommandRow& command);

// "SCANNER of ./kestrune.ini, else 0", "2"; empty when the option has none.
std::string DefaultText(const OptionRow& option, Language language);

// The commands that take the option, "names, rename"; for the extraction
// options the five commands that read documents, and those beyond them that
// take it too ("..., watch, ocr").
std::string CommandsText(const OptionRow& option, Language language);
// Those beyond the five of an extraction option ("ocr"); empty for none.
std::string CommandsBeyondReading(const OptionRow& option, Language language);

// What the help says of the device rows' list (its heading), of the output
// and of the exit status (without its heading).
HelpText DeviceRowsHeading();
HelpText OutputNote();
HelpText ExitStatusNote();

}  // namespace cli
