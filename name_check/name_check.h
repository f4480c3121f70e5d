// The look at a batch of new names before any of them is tried: names that
// two rows of the batch share, names that another entry of the folder holds
// already, names the file system cannot hold. The window asks once about all
// of them; the command line lists them before it renames. Pure: the caller
// gives the planned names and the folder's entries.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// One row of a batch, its names relative to the batch's folder.
struct PlannedName {
  std::string current_native;  // the row's file as the folder holds it; empty when no entry is known
  std::string current_cp932;   // the current name as the list shows it
  std::string new_native;      // the new name's plain native form, with the folders it names
  std::string new_cp932;       // the new name as it will be tried (".pdf" added, fitted)
};

// An entry of the folder: its real name and the text the list shows for it.
// A new name that goes into a sub-folder is taken when that path exists; the
// caller lists such paths as entries too, by the row's own new names.
struct FolderEntry {
  std::string native_name;
  std::string cp932_name;
};

enum class NameProblem {
  kNone,
  kDuplicate,    // an earlier row of the batch has the same new name
  kTaken,        // another entry of the folder has it, or shows it
  kNotHoldable,  // not CP932 text, a control byte, '/'; on Windows also a character or device name it refuses
};

enum class NamePlatform { kLinux, kWindows };

// Whether a new name (CP932, ".pdf" added) is one the platform's file
// system can hold, its backslashes (those that are not the second byte of a
// double-byte character) being folder separators: never a '/' (on Linux
// the separator, on Windows a second one that would split the name); on
// Windows also none of < > : " | ? * in any part, no part ending in a space
// or a dot, and no part that is a device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, with any extension). CheckNewNames asks it for the platform it
// runs on.
bool FitsFileSystemNames(std::string_view new_cp932, NamePlatform platform);

// One verdict per row, in the rows' order. A row whose new name is its
// current one changes nothing and is never flagged. Rows are renamed in
// their order, so a new name that is the current name of an earlier row is
// free once that row has moved away (when that row is not flagged itself);
// the current name of a later row is still taken. Names are compared as the
// file system does: exactly on Linux, without regard to the case of ASCII
// letters on Windows; both the native form and the shown text count, so
// that no two entries would show one text.
std::vector<NameProblem> CheckNewNames(std::span<const PlannedName> rows, std::span<const FolderEntry> entries);

// The entries CheckNewNames compares with: every entry of the folder (a
// native path), and those new names of the rows that go into a sub-folder
// and exist already there. Reads the file system; an unreadable folder gives
// no entries.
std::vector<FolderEntry> ReadFolderEntries(const std::string& native_folder, std::span<const PlannedName> rows);

// How many rows have a problem.
std::size_t CountProblems(std::span<const NameProblem> problems);

// Why a row was flagged, in UTF-8: "重複しています", "名前が既に使われています",
// "ファイル名に使えない文字を含んでいます". Empty for kNone.
std::string_view NameProblemTextUtf8(NameProblem problem);

// The first line of the question, "%d 件の新しい名前が重複しているか、既に使われています。", in UTF-8.
std::string NameProblemsHeadlineUtf8(std::size_t count);

}  // namespace files
