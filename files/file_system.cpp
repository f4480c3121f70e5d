// The part of the file system edge that both platforms share: the names
// that plain conversion does not lead back to, the wildcard matching and the
// order of the listing, text-mode writing. The system calls are in
// file_system_posix.cpp and file_system_windows.cpp.
#include "files/file_system.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "files/file_system_native.h"
#include "files/rename_file_native.h"
#include "encoding/cp932.h"

namespace files {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  // Iterative matching with one backtrack point for the last '*': linear in
  // practice for the "*.pdf" patterns used here.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool NameOrder(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(UpperAscii(x)) < static_cast<unsigned char>(UpperAscii(y));
  });
}

}  // namespace

// The names of the last folder listed whose CP932 forms do not lead back to
// the entry by plain conversion: a name with 〜 (U+301C), whose CP932 form
// converts back to ～ (U+FF5E); a name stored in raw Shift_JIS bytes; a name
// with characters that CP932 lacks ('?' in its CP932 form); on Linux a name
// holding a backslash, which a CP932 path would read as a separator. Column 1
// of the list holds the CP932 forms, so opening or renaming such a document
// needs its real name. Two entries with the same CP932 form are ambiguous and
// name no file at all, so that a command never takes one document for
// another. Only the last listing is kept: the list shows one folder, and an
// older listing of another folder could otherwise claim its paths.
namespace {

struct ListedFolder {
  std::string cp932_folder;   // the pattern's text before its last component
  std::string native_folder;  // empty, or ending with its separator
  std::map<std::string, std::string, std::less<>> real_names;  // CP932 form -> native name
  std::set<std::string, std::less<>> ambiguous;                // CP932 forms of several entries
};

std::mutex g_folderNamesMutex;
std::optional<ListedFolder> g_lastListing;

// The folder part of a native path, as the listing and the lookups both
// take it (empty, or ending with its separator), and the position where the
// last component starts.
std::string FolderOf(const std::string& native_path, size_t& name_start) {
  name_start = native::NameStart(native_path);
  return native_path.substr(0, name_start);
}

// The last component of a CP932 path: after the last backslash or slash
// that is not the second byte of a double-byte character.
std::string_view LastCp932Component(std::string_view cp932_path) {
  size_t start = 0;
  for (size_t i = 0; i < cp932_path.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(cp932_path[i]);
    if (encoding::IsDoubleByteFirstByte(byte)) {
      ++i;
    } else if (byte == '\\' || byte == '/') {
      start = i + 1;
    }
  }
  return cp932_path.substr(std::min(start, cp932_path.size()));
}

// Folders chosen in the folder picker whose CP932 text does not lead back to
// them by plain conversion: CP932 text -> native path.
std::map<std::string, std::string, std::less<>> g_chosenFolders;

std::string PlainNativePath(std::string_view cp932_path) {
  std::string native_prefix;
  {
    // The longest chosen folder that the path starts with, up to a separator.
    std::lock_guard lock(g_folderNamesMutex);
    size_t longest = 0;
    for (const auto& [cp932_folder, native_folder] : g_chosenFolders) {
      if (cp932_folder.size() <= longest || !cp932_path.starts_with(cp932_folder)) continue;
      if (cp932_path.size() > cp932_folder.size() && cp932_path[cp932_folder.size()] != '\\' &&
          cp932_path[cp932_folder.size()] != '/') {
        continue;
      }
      longest = cp932_folder.size();
      native_prefix = native_folder;
    }
    cp932_path.remove_prefix(longest);
  }
  // UTF-8 never holds the byte 0x5C inside a character, so after the
  // conversion every backslash is a separator; before it, 0x5C can be the
  // second byte of a CP932 character such as ソ.
  return native_prefix + native::WithNativeSeparators(encoding::Cp932ToUtf8(cp932_path).text);
}

enum class ListedName { kPlain, kReal, kAmbiguous };

// What the last listing knows of the entry that a CP932 path names by its
// list text: nothing (plain conversion reaches it), its real native path, or
// that several entries show that text. `plain_path` is the path's plain
// conversion; the caller holds the lock.
ListedName LookUpListedName(std::string_view cp932_path, const std::string& plain_path, std::string& real_path) {
  if (!g_lastListing) return ListedName::kPlain;
  const ListedFolder& listing = *g_lastListing;
  std::string_view name;
  std::string native_folder;
  if (!listing.cp932_folder.empty() && cp932_path.starts_with(listing.cp932_folder)) {
    // The folder text as the listing was given it: the rest is the name as
    // listed, backslashes and all.
    name = cp932_path.substr(listing.cp932_folder.size());
    native_folder = listing.native_folder;
  } else {
    // The same folder written another way: only the last component can be a
    // listed name.
    size_t name_start;
    if (FolderOf(plain_path, name_start) != listing.native_folder) return ListedName::kPlain;
    name = LastCp932Component(cp932_path);
    native_folder = listing.native_folder;
  }
  if (listing.ambiguous.find(name) != listing.ambiguous.end()) return ListedName::kAmbiguous;
  const auto real = listing.real_names.find(name);
  if (real == listing.real_names.end()) return ListedName::kPlain;
  real_path = native_folder + real->second;
  return ListedName::kReal;
}

}  // namespace

std::string NativePath(std::string_view cp932_path) {
  std::string plain_path = PlainNativePath(cp932_path);
  std::lock_guard lock(g_folderNamesMutex);
  std::string real_path;
  switch (LookUpListedName(cp932_path, plain_path, real_path)) {
    case ListedName::kAmbiguous: return std::string();
    case ListedName::kReal: return real_path;
    case ListedName::kPlain: break;
  }
  return plain_path;
}

std::string NativePathForNewName(std::string_view cp932_path) { return PlainNativePath(cp932_path); }

std::string Cp932FolderPath(const std::string& native_folder) {
  const encoding::Conversion cp932 = encoding::Utf8ToCp932(native_folder);
  if (!cp932.exact || encoding::Cp932ToUtf8(cp932.text).text != native_folder) {
    std::lock_guard lock(g_folderNamesMutex);
    g_chosenFolders[cp932.text] = native_folder;
  }
  return cp932.text;
}

std::string FitNameToFileSystem(std::string_view cp932_name, const std::string& native_folder) {
  const std::string_view component = LastCp932Component(cp932_name);
  // The folder as the system sees it, its separator, and the sub-folders of
  // the name itself come before the last component.
  const std::string_view leading = cp932_name.substr(0, cp932_name.size() - component.size());
  const size_t before = native::NameLength(AbsoluteNativePath(native_folder)) + 1 +
                        native::NameLength(encoding::Cp932ToUtf8(leading).text);
  const size_t limit = std::min(native::kMaxNameLength,
                                before < native::kMaxPathLength ? native::kMaxPathLength - before : 0);
  if (native::NameLength(encoding::Cp932ToUtf8(component).text) <= limit) return std::string(cp932_name);
  // '.' is never the second byte of a double-byte character (those are 0x40
  // and above), so the last one found is a character of its own.
  size_t dot = component.rfind('.');
  if (dot == std::string_view::npos || dot == 0) dot = component.size();
  const std::string_view stem = component.substr(0, dot);
  const std::string_view extension = component.substr(dot);
  const size_t extension_length = native::NameLength(encoding::Cp932ToUtf8(extension).text);
  const size_t budget = extension_length < limit ? limit - extension_length : 0;
  size_t kept = 0, used = 0;
  while (kept < stem.size()) {
    const size_t bytes =
        encoding::IsDoubleByteFirstByte(static_cast<unsigned char>(stem[kept])) && kept + 1 < stem.size() ? 2 : 1;
    const size_t length = native::NameLength(encoding::Cp932ToUtf8(stem.substr(kept, bytes)).text);
    if (used + length > budget) break;
    used += length;
    kept += bytes;
  }
  std::string fitted(cp932_name.substr(0, cp932_name.size() - component.size()));
  fitted.append(stem.substr(0, kept));
  fitted.append(extension);
  return fitted;
}

bool IsExactCp932(std::string_view cp932) { return encoding::Cp932ToUtf8(cp932).exact; }

std::string Cp932Name(std::string_view native_name) {
  // A name written in raw Shift_JIS bytes (by an unpacker or a share that
  // did not convert it) is taken as the CP932 text it is.
  if (!encoding::IsValidUtf8(native_name) && IsExactCp932(native_name)) return std::string(native_name);
  return encoding::Utf8ToCp932(native_name).text;
}

std::vector<std::string> ListCp932Names(std::string_view cp932_pattern) {
  const std::string native_pattern = PlainNativePath(cp932_pattern);
  size_t name_start;
  ListedFolder listing;
  listing.native_folder = FolderOf(native_pattern, name_start);
  listing.cp932_folder = cp932_pattern.substr(0, cp932_pattern.size() - LastCp932Component(cp932_pattern).size());
  std::vector<std::string> names;
  std::map<std::string, int> entries_by_name;
  for (const std::string& entry : ListMatchingEntries(native_pattern)) {
    std::string name = Cp932Name(entry);
    if (++entries_by_name[name] > 1) listing.ambiguous.insert(name);
    // Plain conversion must give back the entry itself, as one component.
    if (native::WithNativeSeparators(encoding::Cp932ToUtf8(name).text) != entry) {
      listing.real_names[name] = entry;
    }
    names.push_back(std::move(name));
  }
  std::lock_guard lock(g_folderNamesMutex);
  g_lastListing = std::move(listing);
  return names;
}

std::FILE* OpenFile(std::string_view cp932_path, const char* mode) {
  return OpenNativeFile(NativePath(cp932_path), mode);
}

bool WriteText(std::FILE* file, std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t line_feed = text.find('\n', start);
    const size_t end = line_feed == std::string_view::npos ? text.size() : line_feed;
    if (end > start && std::fwrite(text.data() + start, 1, end - start, file) != end - start) return false;
    if (line_feed == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, file) != 2) return false;
    start = line_feed + 1;
  }
  return true;
}

bool ReadAll(std::FILE* file, std::string& content) {
  content.clear();
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  return !std::ferror(file);
}

bool NameMatches(std::string_view pattern, std::string_view name) { return WildcardMatches(pattern, name); }

bool EntryExists(const std::string& native_path) { return native::EntryExists(native_path); }

bool IsReadableFolder(const std::string& native_path) {
  return !native_path.empty() && native::CanListFolder(native_path);
}

std::vector<std::string> ListMatchingEntries(const std::string& native_pattern) {
  std::vector<std::string> entries;
  const size_t name_start = native::NameStart(native_pattern);
  const std::string_view wildcard = std::string_view(native_pattern).substr(name_start);
  std::vector<std::string> names;
  if (!native::ReadFolderNames(native_pattern.substr(0, name_start), names)) return entries;
  for (std::string& name : names) {
    if (WildcardMatches(wildcard, name)) entries.push_back(std::move(name));
  }
  std::sort(entries.begin(), entries.end(), NameOrder);
  return entries;
}

}  // namespace files
