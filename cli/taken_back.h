// The files that undo took back, as the journal tells it: the watch leaves
// such a file alone when it arrives under its old name, rather than rename
// it again.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "files/folder_watch.h"

namespace cli {

// One taking back, as the journal holds it.
struct TakenBack {
  std::string record;                 // its batch and number, "ID N"
  std::optional<files::FileKey> key;  // the file after it, where the record tells it
};

// Reads a journal's text (files/journal.h) through its public parse API:
// every full path that an undo took a file back to and that no renaming
// took away since, with the taking back.
std::map<std::string, TakenBack> FilesTakenBack(std::string_view journal_text);

// The journal read again whenever it changed.
class TakenBackFiles {
 public:
  explicit TakenBackFiles(std::string journal_path) : m_journal(std::move(journal_path)) {}

  // Whether `native_path` (any path; made full as the journal makes it) is
  // where an undo took a file back to: the file now there, where the journal
  // tells which file it took back. Each taking back answers so once, for the
  // one arrival it made.
  bool Claim(const std::string& native_path);

 private:
  const std::string m_journal;
  std::optional<files::FileStamp> m_read;  // the journal as last read
  std::map<std::string, TakenBack> m_files;
  std::set<std::string> m_claimed;  // the records claimed
};

}  // namespace cli
