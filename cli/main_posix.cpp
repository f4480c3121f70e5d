// kestrune-cli on Linux: the arguments are the bytes the shell gave.
#include "cli/commands.h"
#include "cli/options.h"

int main(int argc, char** argv) { return cli::Run(cli::ParseCommandLine(argc, argv)); }
