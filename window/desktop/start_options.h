// How the window program was started, and the folders that follow from it.
//
//   kestrune [--desktop] [FOLDER | FILE]
//   kestrune --help | --version
//
// Started from a terminal, kestrune keeps kestrune.ini, kestrune.csv and
// kestrune_temp.txt in the current folder, the folder the user started it
// in. The desktop entry starts it with --desktop: a program started from the
// menu or a file manager starts in a folder nobody chose, so these files are
// kept in the user's configuration folder instead (DesktopProgramFolder),
// made at the first such start with an example rule file. A FOLDER, or a FILE
// (a PDF opened with kestrune from a file manager), makes that folder, or the
// folder holding the file, the target folder of the run in place of the
// TARGET_FOLDER setting.
#pragma once

#include <string>
#include <vector>

#include "rules/rule_file.h"

namespace app {

struct StartOptions {
  bool desktop = false;  // --desktop: the program's files in DesktopProgramFolder
  std::string path;      // the FOLDER or FILE given, native; empty when none
};

enum class StartOutcome { kRun, kHelp, kVersion, kUsageError };

struct ParsedStart {
  StartOutcome outcome = StartOutcome::kRun;
  StartOptions options;
  std::string error;  // what was wrong, for a usage error
};

// Parses the arguments that follow the program's name (native text; on
// Windows UTF-8). "--" ends the options.
ParsedStart ParseStartArguments(const std::vector<std::string>& arguments);

// The usage text, ending with a line feed.
std::string StartUsageText();

// "kestrune VERSION" and a line feed.
std::string StartVersionText();

// The options of this run: the program's main sets them before the main
// window starts (tests set them too). None until then.
void SetStartOptions(StartOptions options);
const StartOptions& CurrentStartOptions();

// The folder of the program's files for a start from the desktop, native:
// $XDG_CONFIG_HOME/kestrune when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/kestrune; on Windows %APPDATA%\kestrune. Empty when the
// variable it needs is not set.
std::string DesktopProgramFolder();

// Makes DesktopProgramFolder (with the folders above it) when it is not
// there, writes the example rule file into it when it holds no kestrune.csv,
// and makes it the current directory, the program folder. False when there is
// no such folder or it cannot be made or entered; the current directory then
// stays as it was.
bool EnterDesktopProgramFolder();

// The example rule file of every rule file kestrune creates (at the first
// desktop start, and from [ リネーム条件の編集 ]): comment lines, which hold no
// comma and so make no rule, then three rules. CP932, CR LF; written in the
// desktop's encoding (NewRuleFileBytes, window/desktop/desktop_text.h).
std::string ExampleRuleFile();

// The user's home folder, native: $HOME on Linux, %USERPROFILE% on Windows.
// Empty when the variable is not set.
std::string HomeFolder();

// Whether a native folder path is DesktopProgramFolder or a folder inside it.
bool IsInDesktopProgramFolder(const std::string& native_folder);

// The target folder that a start path names, absolute and native: the path
// itself when it is a folder, else the folder that holds it. Empty for an
// empty path.
std::string StartTargetFolder(const std::string& path);

// The program folder (CP932, as the main window holds it) as the messages
// about its rule file name it: the configuration folder when it is
// DesktopProgramFolder, else the current folder; its absolute path, CP932.
struct RuleFolderPlace {
  rules::RuleFolder folder = rules::RuleFolder::kCurrent;
  std::string path;
};
RuleFolderPlace PlaceOfProgramFolder(std::string_view cp932_program_folder);

// The name (native, without folder) of the document a start path names, the
// row to select in the list; empty for a folder or an empty path.
std::string StartDocumentName(const std::string& path);

}  // namespace app
