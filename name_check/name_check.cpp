/*
 * Judges a batch of new names before any renaming, against the folder's entries, against each
 * other and against what the file system can hold. ReadFolderEntries is the part that reads the
 * disk; CheckNewNames works only on the rows and entries handed to it. It walks the rows in
 * renaming order and keeps track of which entries have been vacated and which names claimed, so
 * the order of the rows affects the verdicts. Names are compared in native and CP932 form, through
 * keys that fold ASCII case on Windows only. The last functions turn the verdicts into a count and
 * texts for the user.
 */
#include "name_check/name_check.h"

#include <array>
#include <map>
#include <set>

#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/rename_file_native.h"
#include "texts/engine_texts.h"
#include "texts/texts.h"

namespace files {
namespace {

#ifdef _WIN32
// A constant instead of further #if blocks, so the code for both platforms is compiled everywhere.
constexpr bool kWindowsNames = true;
#else
constexpr bool kWindowsNames = false;
#endif

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A native name as the file system compares it.
std::string NativeKey(std::string_view native) {
  std::string key(native);
  if (kWindowsNames) {
    for (char& c : key) c = UpperAscii(c);
  }
  return key;
}

// A CP932 text as the file system would compare its native form: the second
// byte of a double-byte character is never a letter of its own.
std::string Cp932Key(std::string_view cp932) {
  std::string key(cp932);
  if (!kWindowsNames) return key;
  for (std::size_t i = 0; i < key.size(); ++i) {
    // In the pair 0x83 0x61 the second byte equals 'a'. Folding it would give 0x83 0x41, another
    // character, and names that differ would seem equal.
    if (encoding::IsDoubleByteFirstByte(static_cast<unsigned char>(key[i]))) {
      ++i;
    } else {
      key[i] = UpperAscii(key[i]);
    }
  }
  return key;
}

bool HoldsControlByte(std::string_view text) {
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x01 && byte <= 0x1F) return true;
  }
  return false;
}

// What Windows refuses in one component of a name: the characters
// < > : " | ? *, a last character that is a space or a dot (the system would
// drop it and reach another name), and the device names (CON, NUL, COM1 ...,
// with any extension). The component's double-byte characters are passed
// over whole: none of these bytes is ever the second byte of one.
bool IsRefusedWindowsComponent(std::string_view component) {
  // Empty parts come from leading, trailing or doubled backslashes. "." and ".." must pass here,
  // or the rule on a final dot would refuse them.
  if (component.empty() || component == "." || component == "..") return false;
  for (std::size_t index = 0; index < component.size(); ++index) {
    if (encoding::IsDoubleByteFirstByte(static_cast<unsigned char>(component[index]))) {
      ++index;
    } else if (std::string_view("<>:\"|?*").find(component[index]) != std::string_view::npos) {
      return true;
    }
  }
  if (component.back() == ' ' || component.back() == '.') return true;
  // Only the part before the first dot counts, without its trailing spaces: "nul .txt" becomes
  // "nul ", then "nul", then "NUL", and is refused.
  std::string base(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = UpperAscii(c);
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view device : kDevices) {
    if (base == device) return true;
  }
  // Exactly one digit from 1 to 9: COM1 is refused, while COM0 and COM10 pass.
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
         base[3] <= '9';
}

// Control bytes are looked for in both forms, the other rules in the CP932 form only. The text
// must be exact CP932 before it is split into characters.
bool IsHoldable(const PlannedName& row) {
  if (HoldsControlByte(row.new_cp932) || HoldsControlByte(row.new_native)) return false;
  if (!IsExactCp932(row.new_cp932)) return false;
  return FitsFileSystemNames(row.new_cp932, kWindowsNames ? NamePlatform::kWindows : NamePlatform::kLinux);
}

}  // namespace

// The platform is a parameter, so the rules of either system can be asked for on both.
bool FitsFileSystemNames(std::string_view new_cp932, NamePlatform platform) {
  // '/' is never the second byte of a double-byte character.
  if (new_cp932.find('/') != std::string_view::npos) return false;
  if (platform == NamePlatform::kLinux) return true;
  std::size_t start = 0;
  // Runs one step past the last byte, so that the end closes a part just as a backslash does. For
  // "a\con.pdf" the backslash at 1 closes "a", and the end at 9 closes "con.pdf", which is
  // refused.
  for (std::size_t index = 0; index <= new_cp932.size(); ++index) {
    // Skips the second byte, which can have the value of a backslash without being a separator.
    if (index < new_cp932.size() && encoding::IsDoubleByteFirstByte(static_cast<unsigned char>(new_cp932[index]))) {
      ++index;
      continue;
    }
    if (index < new_cp932.size() && new_cp932[index] != '\\') continue;
    if (IsRefusedWindowsComponent(new_cp932.substr(start, index - start))) return false;
    start = index + 1;
  }
  return true;
}

std::vector<NameProblem> CheckNewNames(std::span<const PlannedName> rows, std::span<const FolderEntry> entries) {
  // The entries by both forms of their names.
  std::multimap<std::string, std::size_t> by_native, by_cp932, by_exact_native;
  // Several entries can share a key, by case on Windows or by their shown text, so the maps must
  // allow duplicates.
  for (std::size_t index = 0; index < entries.size(); ++index) {
    by_exact_native.emplace(entries[index].native_name, index);
    by_native.emplace(NativeKey(entries[index].native_name), index);
    by_cp932.emplace(Cp932Key(entries[index].cp932_name), index);
  }
  std::vector<bool> vacated(entries.size(), false);
  std::set<std::string> claimed_native, claimed_cp932;
  std::vector<NameProblem> problems(rows.size(), NameProblem::kNone);

  for (std::size_t row_index = 0; row_index < rows.size(); ++row_index) {
    const PlannedName& row = rows[row_index];
    // Such a row neither claims nor vacates anything; its file's entry still blocks the other
    // rows.
    if (row.new_cp932 == row.current_cp932) continue;  // nothing moves
    const std::string native_key = NativeKey(row.new_native);
    const std::string cp932_key = Cp932Key(row.new_cp932);
    auto held_by_another = [&](const std::multimap<std::string, std::size_t>& index, const std::string& key) {
      const auto [first, last] = index.equal_range(key);
      for (auto entry = first; entry != last; ++entry) {
        const FolderEntry& held = entries[entry->second];
        // The row's own entry does not stand in its way, so on Windows a.pdf can become A.pdf.
        const bool own = !row.current_native.empty() && held.native_name == row.current_native;
        if (!own && !vacated[entry->second]) return true;
      }
      return false;
    };
    NameProblem& problem = problems[row_index];
    // The first problem found wins: a name that is both held in the folder and claimed by an
    // earlier row is reported as taken.
    if (!IsHoldable(row)) {
      problem = NameProblem::kNotHoldable;
    } else if (held_by_another(by_native, native_key) || held_by_another(by_cp932, cp932_key)) {
      problem = NameProblem::kTaken;
    } else if (claimed_native.count(native_key) > 0 || claimed_cp932.count(cp932_key) > 0) {
      problem = NameProblem::kDuplicate;
    }
    // A flagged row is treated as staying put, so it claims no name and frees none. With entries a
    // and b, the rows a to b, b to c flag the first; in the order b to c, a to b both pass.
    if (problem != NameProblem::kNone) continue;
    claimed_native.insert(native_key);
    claimed_cp932.insert(cp932_key);
    // The row's file leaves its current name: a later row may take it.
    if (!row.current_native.empty()) {
      // Uses the exact spelling, not the folded key, so that only the entry of the row's own file
      // is freed.
      const auto [first, last] = by_exact_native.equal_range(row.current_native);
      for (auto entry = first; entry != last; ++entry) vacated[entry->second] = true;
    }
  }
  return problems;
}

std::vector<FolderEntry> ReadFolderEntries(const std::string& native_folder, std::span<const PlannedName> rows) {
  const std::string separator = kWindowsNames ? "\\" : "/";
  std::vector<FolderEntry> entries;
  for (std::string& name : ListMatchingEntries(native_folder + separator + "*")) {
    // Must come before the next line, which moves `name` away.
    std::string shown = Cp932Name(name);
    entries.push_back(FolderEntry{std::move(name), std::move(shown)});
  }
  for (const PlannedName& row : rows) {
    // Names without a folder part are already covered by the listing above.
    if (row.new_native.find_first_of(kWindowsNames ? "\\/" : "/") == std::string::npos) continue;
    if (native::EntryExists(native_folder + separator + row.new_native)) {
      // Entered under the row's own spelling, so that CheckNewNames finds it by the same keys.
      entries.push_back(FolderEntry{row.new_native, row.new_cp932});
    }
  }
  return entries;
}

std::size_t CountProblems(std::span<const NameProblem> problems) {
  std::size_t count = 0;
  for (const NameProblem problem : problems) count += problem != NameProblem::kNone ? 1 : 0;
  return count;
}

std::string_view NameProblemTextUtf8(NameProblem problem) {
  switch (problem) {
    case NameProblem::kDuplicate: return texts::NameDuplicated().Utf8();
    case NameProblem::kTaken: return texts::NameTaken().Utf8();
    case NameProblem::kNotHoldable: return texts::NameNotHoldable().Utf8();
    case NameProblem::kNone: break;
  }
  return {};
}

std::string NameProblemsHeadlineUtf8(std::size_t count) {
  return texts::NameProblemsHeadline().Utf8({std::to_string(count)});
}

}  // namespace files
