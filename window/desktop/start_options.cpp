/*
 * Turns the command line into start options and works out the folders and the document name that
 * follow from them. ParseStartArguments only reports an outcome and options; SetStartOptions
 * stores them in one object for the whole run, which CurrentStartOptions returns by reference. The
 * folder functions do not read that object: callers pass them the path. They make paths absolute
 * before splitting them, so results depend on the current directory, which
 * EnterDesktopProgramFolder changes.
 */
#include "window/desktop/start_options.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "texts/window_texts.h"
#include "files/file_system.h"
#include "kestrune_version.h"
#include "rules/rule_table.h"
#include "window/desktop/desktop_text.h"

namespace app {
namespace {

StartOptions g_startOptions;

#ifdef _WIN32
// The set searched by find_last_of. EnterDesktopProgramFolder also joins with the first character,
// so the preferred separator has to stay in front.
constexpr const char* kSeparators = "\\/";
// Only shown in the usage text and never expanded; the real path comes from DesktopProgramFolder.
constexpr const char* kDesktopFolderText = "%APPDATA%\\kestrune";
#else
constexpr const char* kSeparators = "/";
constexpr const char* kDesktopFolderText = "$XDG_CONFIG_HOME/kestrune (default ~/.config/kestrune)";
#endif

// A native path as std::filesystem takes it: UTF-8 on both platforms.
std::filesystem::path FsPath(const std::string& native) {
  // The u8string marks the bytes as UTF-8; a plain std::string would be read in the narrow
  // encoding, which on Windows is a code page.
  return std::filesystem::path(std::u8string(native.begin(), native.end()));
}

// Starts from a fresh ParsedStart, so options read before the error are dropped.
ParsedStart UsageError(std::string error) {
  ParsedStart parsed;
  parsed.outcome = StartOutcome::kUsageError;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

// Reads from left to right and stops at the first help, version or error, so "--help --bad" gives
// help but "--bad --help" is a usage error.
ParsedStart ParseStartArguments(const std::vector<std::string>& arguments) {
  ParsedStart parsed;
  bool options_ended = false;
  bool path_given = false;
  for (const std::string& argument : arguments) {
    // A lone "-" is too short to be an option and counts as a path. After "--", even "-x.pdf"
    // does.
    if (!options_ended && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        options_ended = true;
      } else if (argument == "--help" || argument == "-h") {
        parsed.outcome = StartOutcome::kHelp;
        return parsed;
      } else if (argument == "--version") {
        parsed.outcome = StartOutcome::kVersion;
        return parsed;
      } else if (argument == "--desktop") {
        parsed.options.desktop = true;
      } else {
        return UsageError("unknown option " + argument);
      }
      continue;
    }
    if (path_given) return UsageError("one FOLDER or FILE at most");
    // An empty path in StartOptions means that none was given, so an empty argument cannot be let
    // through.
    if (argument.empty()) return UsageError("an empty FOLDER or FILE");
    parsed.options.path = argument;
    path_given = true;
  }
  return parsed;
}

std::string StartUsageText() {
  return std::string(
             "usage: kestrune [--desktop] [FOLDER | FILE]\n"
             "       kestrune --help | --version\n"
             "\n"
             "Opens kestrune's window, which renames scanned PDF files from their text layer.\n"
             "FOLDER becomes the target folder of this run in place of TARGET_FOLDER of\n"
             "kestrune.ini; for a FILE (a PDF opened with kestrune from a file manager), the\n"
             "folder that holds it. The target folder in force when the window closes is\n"
             "written to kestrune.ini, as a folder chosen in the window is.\n"
             "\n"
             "  --desktop    keep kestrune.ini, kestrune.csv, kestrune_temp.txt and\n"
             "               kestrune_history.txt in\n"
             "               ") +
         kDesktopFolderText +
         ",\n"
         "               made at the first start with an example kestrune.csv; the\n"
         "               desktop entry starts kestrune so. Without it they are kept in\n"
         "               the current folder.\n"
         "  --help       this text\n"
         "  --version    the version\n";
}

std::string StartVersionText() { return std::string("kestrune ") + KESTRUNE_VERSION + "\n"; }

void SetStartOptions(StartOptions options) { g_startOptions = std::move(options); }

const StartOptions& CurrentStartOptions() { return g_startOptions; }

// Changing the directory comes last, so a failure in an earlier step leaves the process where it
// was.
bool EnterDesktopProgramFolder() {
  const std::string folder = DesktopProgramFolder();
  if (folder.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(FsPath(folder), error);
  if (error || !files::IsExistingFolder(folder)) return false;
  const std::string rule_file = folder + kSeparators[0] + rules::kRuleFileName;
  // WriteNewRuleFile truncates what it opens, so it runs only when the file is known to be absent;
  // if the check itself fails, nothing is written.
  if (!std::filesystem::exists(FsPath(rule_file), error) && !error) {
    // A failure to write the example is no reason to stop: generation then
    // says that the rule file is missing, as it does anywhere.
    WriteNewRuleFile(rule_file);
  }
  std::filesystem::current_path(FsPath(folder), error);
  return !error;
}

std::string ExampleRuleFile() {
  const std::string& text = texts::ExampleRuleFile().Sjis();
  std::string crlf;
  // Working byte by byte cannot split a character, because no CP932 trail byte has the value of a
  // line feed.
  for (const char byte : text) {
    if (byte == '\n') crlf += '\r';
    crlf += byte;
  }
  return crlf;
}

bool IsInDesktopProgramFolder(const std::string& native_folder) {
  const std::string desktop_folder = DesktopProgramFolder();
  if (desktop_folder.empty() || native_folder.empty()) return false;
  // Both as the file system resolves them (links, "..", a trailing
  // separator), then compared part by part.
  std::error_code error;
  // The weak form also accepts a path whose last parts do not exist yet, such as a configuration
  // folder not made so far.
  const std::filesystem::path inner = std::filesystem::weakly_canonical(FsPath(native_folder), error);
  if (error) return false;
  const std::filesystem::path outer = std::filesystem::weakly_canonical(FsPath(desktop_folder), error);
  if (error) return false;
  auto part = inner.begin();
  for (const std::filesystem::path& outer_part : outer) {
    if (outer_part.empty()) continue;  // the empty last part of a trailing separator
    // Whole parts are compared, so ".config/kestrune2" is not inside ".config/kestrune", although
    // its text begins the same.
    if (part == inner.end() || *part != outer_part) return false;
    ++part;
  }
  // Every part of the outer folder was matched; parts left over in the inner path only mean a
  // deeper folder.
  return true;
}

// A path that does not exist is treated like a file: its last part is cut off.
std::string StartTargetFolder(const std::string& path) {
  if (path.empty()) return std::string();
  const std::string absolute = files::AbsoluteNativePath(path);
  if (files::IsExistingFolder(absolute)) return absolute;
  const std::size_t separator = absolute.find_last_of(kSeparators);
  if (separator == std::string::npos) return absolute;
  // The root's own separator stays: "/scan.pdf" is in "/".
  const bool at_root = separator == 0 || (separator == 2 && absolute[1] == ':');
  // For "/docs/scan.pdf" the separator is at 5, giving "/docs"; for "C:\scan.pdf" it is at 2 after
  // the colon, giving "C:\" with its separator kept.
  return absolute.substr(0, at_root ? separator + 1 : separator);
}

RuleFolderPlace PlaceOfProgramFolder(std::string_view cp932_program_folder) {
  const std::string native = files::AbsoluteNativePath(files::NativePath(cp932_program_folder));
  RuleFolderPlace place;
  // Otherwise the default kCurrent stands. The test uses the native path; only the path for
  // messages is converted to CP932.
  if (IsInDesktopProgramFolder(native)) place.folder = rules::RuleFolder::kConfiguration;
  place.path = files::Cp932FolderPath(native);
  return place;
}

// Splits at the same separator as StartTargetFolder, so the name belongs to the folder returned
// there for the same path and current directory.
std::string StartDocumentName(const std::string& path) {
  if (path.empty()) return std::string();
  const std::string absolute = files::AbsoluteNativePath(path);
  if (files::IsExistingFolder(absolute)) return std::string();
  const std::size_t separator = absolute.find_last_of(kSeparators);
  return separator == std::string::npos ? absolute : absolute.substr(separator + 1);
}

}  // namespace app
