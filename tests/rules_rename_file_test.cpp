/*
 * Renames real files in a fresh temporary folder and compares the folder's whole content
 * afterwards, so a lost, replaced or leftover file shows up whatever the function returned.
 * RunCases takes the function under test as a parameter, which lets the direct way and, outside
 * Windows, the link-and-unlink fallback share one table. A further test uses a hook between link
 * and unlink to change the old name in mid-rename; the hook and the path it works on are global
 * state.
 */
#include "files/rename_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/paths.h"

namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;  // relative path -> bytes, "<folder>" for folders

struct RenameCase {
  const char* name;
  Snapshot before;
  std::string old_name;      // relative to the test folder
  std::string new_name;
  bool succeeds;
  // Compared only when the row expects failure; rows that succeed put 0.
  int error;                 // errno on failure
  Snapshot after;            // the folder's whole content afterwards
};

// Marks a folder in a Snapshot in place of file bytes, so no row may use this text as a file's
// content.
constexpr const char* kFolder = "<folder>";

// Owns one unique folder for the life of the object; the destructor deletes it with everything in
// it, so rows cannot affect each other.
class RenameFolder {
 public:
  RenameFolder() : root_(test_support::FsPath(test_support::MakeUniqueFolder("kestrune_rename_"))) {}
  ~RenameFolder() { fs::remove_all(root_); }

  // Entries come in key order, so a folder such as sub would be made before sub/c.pdf, whose path
  // begins with it.
  void Fill(const Snapshot& content) const {
    for (const auto& [path, bytes] : content) {
      if (bytes == kFolder) {
        fs::create_directories(root_ / test_support::FsPath(path));
      } else {
        // The temporary stream closes at the end of the statement, so the file is no longer open
        // when the rename runs.
        std::ofstream(root_ / test_support::FsPath(path), std::ios::binary) << bytes;
      }
    }
  }

  Snapshot Read() const {
    Snapshot content;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
      const std::string path = test_support::Utf8GenericPath(fs::relative(entry.path(), root_));
      if (entry.is_directory()) {
        content[path] = kFolder;
      } else {
        std::ostringstream bytes;
        // An empty file makes this insertion set failbit, but the stream is new for each file and
        // str() still gives an empty string.
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        content[path] = bytes.str();
      }
    }
    return content;
  }

  std::string Path(const std::string& name) const { return test_support::Utf8Path(root_ / test_support::FsPath(name)); }

 private:
  fs::path root_;
};

// What both ways of renaming must do on any file system.
const std::vector<RenameCase>& FileSystemCases() {
  static const std::vector<RenameCase> cases = {
      {"renames a file", {{"a.pdf", "A"}}, "a.pdf", "b.pdf", true, 0, {{"b.pdf", "A"}}},
      {"an existing target is kept, and so is the source", {{"a.pdf", "A"}, {"b.pdf", "B"}}, "a.pdf", "b.pdf",
       false, EEXIST, {{"a.pdf", "A"}, {"b.pdf", "B"}}},
      {"an existing folder is not replaced", {{"a.pdf", "A"}, {"b.pdf", kFolder}}, "a.pdf", "b.pdf", false, EEXIST,
       {{"a.pdf", "A"}, {"b.pdf", kFolder}}},
      {"a rename to itself keeps the file", {{"a.pdf", "A"}}, "a.pdf", "a.pdf", true, 0, {{"a.pdf", "A"}}},
      {"a missing file renamed to itself", {{"a.pdf", "A"}}, "b.pdf", "b.pdf", false, ENOENT, {{"a.pdf", "A"}}},
      {"into an existing sub-folder", {{"a.pdf", "A"}, {"sub", kFolder}}, "a.pdf", "sub/c.pdf", true, 0,
       {{"sub", kFolder}, {"sub/c.pdf", "A"}}},
      {"into a missing sub-folder", {{"a.pdf", "A"}}, "a.pdf", "sub/c.pdf", false, ENOENT, {{"a.pdf", "A"}}},
      {"a missing source", {{"a.pdf", "A"}}, "missing.pdf", "c.pdf", false, ENOENT, {{"a.pdf", "A"}}},
#ifdef _WIN32
      {"characters Windows names can hold", {{"a.pdf", "A"}}, "a.pdf", "報告 ソ表+\x7F.pdf", true, 0,
       {{"報告 ソ表+\x7F.pdf", "A"}}},
      {"characters Windows names cannot hold", {{"a.pdf", "A"}}, "a.pdf", "a?b.pdf", false, EINVAL,
       {{"a.pdf", "A"}}},
#else
      {"characters Linux names can hold", {{"a.pdf", "A"}}, "a.pdf", "報告 ?*\x7F.pdf", true, 0,
       {{"報告 ?*\x7F.pdf", "A"}}},
#endif
  };
  return cases;
}

void RunCases(const std::vector<RenameCase>& cases,
              bool (*rename)(const std::string&, const std::string&), const char* way) {
  for (const RenameCase& row : cases) {
    RenameFolder folder;
    folder.Fill(row.before);
    // Cleared so that a value left by an earlier call cannot pass for this one's.
    errno = 0;
    const bool renamed = rename(folder.Path(row.old_name), folder.Path(row.new_name));
    // Saved at once, because the checks and the folder read below may change errno.
    const int error = errno;
    EXPECT_EQ(renamed, row.succeeds) << way << ": " << row.name;
    if (!row.succeeds) {
      EXPECT_EQ(error, row.error) << way << ": " << row.name;
    }
    EXPECT_EQ(folder.Read(), row.after) << way << ": " << row.name;
  }
}

TEST(RenameWithoutReplacing, NeverReplacesAndKeepsEveryFile) {
  RunCases(FileSystemCases(), files::RenameWithoutReplacing, "renameat2");
}

#ifndef _WIN32
// The fallback for Linux file systems without renameat2's no-replace mode.
TEST(RenameWithoutReplacing, TheLinkFallbackNeverReplacesEither) {
  RunCases(FileSystemCases(), files::RenameByLinkingWithoutReplacing, "link and unlink");
}
#endif

#ifndef _WIN32
// Between the link and the unlink another program puts a different file at
// the old name (or takes it away): that file must survive, and the document
// keeps the new name it was linked to.
std::string g_oldPathForHook;
// The remove comes first so that a new file is made. Writing into the old name instead would
// change the document itself, since after the link both names lead to the same content.
void ReplaceOldName() {
  std::filesystem::remove(g_oldPathForHook);
  std::ofstream(g_oldPathForHook, std::ios::binary) << "other";
}
void RemoveOldName() { std::filesystem::remove(g_oldPathForHook); }

TEST(RenameWithoutReplacing, TheLinkFallbackUnlinksOnlyTheFileItLinked) {
  const struct {
    const char* name;
    void (*change)();
    Snapshot after;
  } cases[] = {
      {"another file at the old name", ReplaceOldName, {{"a.pdf", "other"}, {"b.pdf", "A"}}},
      {"the old name gone", RemoveOldName, {{"b.pdf", "A"}}},
  };
  for (const auto& row : cases) {
    RenameFolder folder;
    folder.Fill({{"a.pdf", "A"}});
    g_oldPathForHook = folder.Path("a.pdf");
    files::SetAfterLinkHookForTesting(row.change);
    errno = 0;
    // The result is false although the document is already at b.pdf, and EBUSY tells this apart
    // from an existing target (EEXIST) or a missing source (ENOENT).
    EXPECT_FALSE(files::RenameByLinkingWithoutReplacing(folder.Path("a.pdf"), folder.Path("b.pdf"))) << row.name;
    EXPECT_EQ(errno, EBUSY) << row.name;
    // The hook outlives the row: left set, it would also run in later renames by linking.
    files::SetAfterLinkHookForTesting(nullptr);
    EXPECT_EQ(folder.Read(), row.after) << row.name;
  }
}
#endif

TEST(RenameWithoutReplacing, RefusesControlBytesAnywhereInTheNewPath) {
#ifdef _WIN32
  // A Windows name holds no control byte: no folder "sub\n" to begin with.
  const Snapshot start = {{"a.pdf", "A"}};
#else
  // The folder exists beforehand, so the row that uses it must fail for the control byte and not
  // with ENOENT for a missing folder.
  const Snapshot start = {{"a.pdf", "A"}, {"sub\n", kFolder}};
#endif
  const std::vector<RenameCase> cases = {
      {"carriage return from the text", start, "a.pdf", "a\rb.pdf", false, EINVAL, start},
      {"0x01", start, "a.pdf", "\x01.pdf", false, EINVAL, start},
      {"0x1F at the end", start, "a.pdf", "a.pdf\x1F", false, EINVAL, start},
      {"a line feed in a folder", start, "a.pdf", "sub\n/a.pdf", false, EINVAL, start},
  };
  RunCases(cases, files::RenameWithoutReplacing, "renameat2");
}

}  // namespace
