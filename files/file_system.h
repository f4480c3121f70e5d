// The file system edge. Paths inside kestrune are CP932 strings with the
// backslash as separator, as the window builds them ("%s\\%s"); here they
// become native paths, and native names become CP932.
//
// A native path is a std::string of UTF-8 on both platforms. On Linux it is
// what the system takes, with '/' as its separator. On Windows the backslash
// stays the separator ('/' is one too), and the path becomes UTF-16 only at
// the call into the system (the W functions), so that every name the file
// system holds can be reached, not only those of the ANSI code page.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>


namespace files {

// The separators of native paths: '/' on Linux; '\\' and '/' on Windows.
#ifdef _WIN32
inline constexpr const char* kNativeSeparators = "\\/";
#else
inline constexpr const char* kNativeSeparators = "/";
#endif

// A CP932 path as a native one: converted to UTF-8, every backslash a '/'
// on Linux (on Windows it stays).
// Repeated separators are left as they are (the system reads them as one),
// and an empty folder in front of a separator names the root. When the path
// is the folder text of the last ListCp932Names followed by a name it gave,
// and plain conversion does not lead back to that entry (〜, raw Shift_JIS
// bytes, characters shown as '?', a Linux name holding a backslash), it
// becomes the entry's real path; a name that several entries share gives an
// empty path, which names no file. For the current names of the list.
std::string NativePath(std::string_view cp932_path);

// A path whose last part is a new name the user gave: plain conversion (and
// the chosen folders), never a listed entry's real name, so that a backslash
// in the name stays a separator (a sub-folder).
std::string NativePathForNewName(std::string_view cp932_path);

// The CP932 text of a folder chosen in the folder picker. When plain
// conversion of that text would not lead back to the folder (〜, characters
// CP932 lacks), the folder is remembered, and paths that begin with the text
// lead to it.
std::string Cp932FolderPath(const std::string& native_folder);

// A new name (CP932, perhaps with folders in front) whose last component is
// longer than the file system takes in its native form (255 bytes on Linux,
// where a Japanese character of two CP932 bytes takes three; 255 UTF-16 units
// on Windows), or that makes the whole path in `native_folder` longer than a
// path may be (on Windows 259 units in all): the part before the extension
// (the last '.') is cut at a character boundary until it fits. A name that
// fits is returned as it is.
std::string FitNameToFileSystem(std::string_view cp932_name, const std::string& native_folder);

// Whether the bytes are CP932 text throughout (a name with other bytes
// cannot be given to the file system as it stands).
bool IsExactCp932(std::string_view cp932);

// A native file name as CP932. Raw Shift_JIS bytes are taken as they are; a
// character without a CP932 form becomes '?' (as the ANSI file functions of
// Windows show it).
std::string Cp932Name(std::string_view native_name);

// The CP932 names of the entries that match a pattern such as
// "folder\\*.pdf" (see ListMatchingEntries), remembering for NativePath the
// real names of those that plain conversion does not lead back to (this
// listing replaces the one before).
std::vector<std::string> ListCp932Names(std::string_view cp932_pattern);

// Opens a file like fopen. Text modes ("rt", "wt") are opened in binary: the
// callers translate line ends themselves (WriteText, and the rule reader).
// Only regular files open: a folder, a device or a named pipe gives null, as
// Windows refuses to open a folder as a file, and nothing can make it wait.
// On Windows the file is opened through _wfopen, so the name may hold any
// character the file system takes.
std::FILE* OpenFile(std::string_view cp932_path, const char* mode);
// The same for a native path (the command line's own arguments).
std::FILE* OpenNativeFile(const std::string& native_path, const char* mode);

// Writes text as a text-mode stream of Windows does: every line feed as
// carriage return and line feed. Returns false on a write error.
bool WriteText(std::FILE* file, std::string_view text);

// Reads a whole open file. Returns false on a read error.
bool ReadAll(std::FILE* file, std::string& content);

// The entries of a folder whose names match a wildcard pattern ('*' and '?',
// ASCII letters compared without case), sorted by name with ASCII letters
// compared upper-cased; "." and ".." are left out. The pattern's last
// component is the wildcard; what precedes it is the folder. The matching is
// kestrune's own on both platforms (Windows' own would also match the short
// 8.3 names).
std::vector<std::string> ListMatchingEntries(const std::string& native_pattern);

// Whether a name matches a wildcard pattern as ListMatchingEntries matches.
bool NameMatches(std::string_view pattern, std::string_view name);

// Whether anything is at the native path (a file, a folder, a dangling
// symbolic link).
bool EntryExists(const std::string& native_path);

// Whether a folder is at the native path (a symbolic link to one counts).
bool IsExistingFolder(const std::string& native_path);

// The size of the file at the native path (through a link); 0 when there is
// none or it cannot be looked at.
std::uint64_t FileBytes(const std::string& native_path);

// Whether the folder at the native path can be listed (read rights); a
// folder that exists but cannot be read would otherwise look empty.
bool IsReadableFolder(const std::string& native_path);

// The process's current directory as a native path; empty when it cannot be
// read.
std::string CurrentNativeDirectory();

// A native path made absolute against the current directory, as the
// desktop's opener needs it; unchanged when that fails.
std::string AbsoluteNativePath(const std::string& native_path);

}  // namespace files
