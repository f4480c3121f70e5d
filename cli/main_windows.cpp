// kestrune-cli on Windows. The arguments come as the wide command line
// (wmain) and are handed on as UTF-8, so the commands see what they see on
// Linux. stdout and stderr are binary streams: a line ends with a line feed
// alone and --raw writes the text's bytes unchanged, as on Linux. A console
// shows the UTF-8 output as such.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "encoding/wide.h"

namespace {

// Sets the console's output code page for the run and puts the old one
// back at the end, so the user's console is left as it was.
class ConsoleOutputCodePage {
 public:
  explicit ConsoleOutputCodePage(UINT code_page) : m_previous(GetConsoleOutputCP()) {
    if (m_previous != 0 && m_previous != code_page) m_changed = SetConsoleOutputCP(code_page) != 0;
  }
  ~ConsoleOutputCodePage() {
    if (m_changed) SetConsoleOutputCP(m_previous);
  }
  ConsoleOutputCodePage(const ConsoleOutputCodePage&) = delete;
  ConsoleOutputCodePage& operator=(const ConsoleOutputCodePage&) = delete;

 private:
  UINT m_previous;
  bool m_changed = false;
};

bool IsConsole(std::FILE* stream) {
  DWORD mode;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int index = 0; index < argc; ++index) arguments.push_back(encoding::Utf8FromWide(argv[index]));
  std::vector<char*> utf8_argv;
  for (std::string& argument : arguments) utf8_argv.push_back(argument.data());
  utf8_argv.push_back(nullptr);

  const cli::ParsedCommandLine parsed = cli::ParseCommandLine(argc, utf8_argv.data());
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Messages on stderr are UTF-8 always; only Shift_JIS text written to the
  // console itself (--raw) is left to the console's own code page.
  const bool raw_to_console = parsed.outcome == cli::ParseOutcome::kRun && parsed.options.raw && IsConsole(stdout);
  const ConsoleOutputCodePage code_page(raw_to_console ? GetConsoleOutputCP() : CP_UTF8);
  return cli::Run(parsed);
}
