// The catalogue of the program's texts that more than one place shows: each
// written here once in UTF-8 and converted to CP932 once, at its first use.
// The command line prints Utf8(); the window and the engine's messages use
// Sjis(). A text shown in one place alone stays beside its use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace texts {

// One text in both forms; the CP932 form is made when the text is made.
class Text {
 public:
  explicit Text(std::string_view utf8);
  const std::string& Utf8() const { return utf8_; }
  const std::string& Sjis() const { return sjis_; }

 private:
  std::string utf8_;
  std::string sjis_;
};

// Captions; the words of each are in texts.cpp.
const Text& Confirm();

// Messages.
const Text& NothingToUndo();
const Text& NameTaken();
const Text& FolderMissing();
const Text& RuleFileMissingLine();
const Text& TextLayerUnavailable();
const Text& JournalFile();  // the journal file's path follows it

// In UTF-8: a file that could not be written, with the reason.
std::string CannotWriteUtf8(std::string_view reason);

// In UTF-8: the count of documents beyond those listed.
std::string MoreDocumentsUtf8(std::size_t count);

}  // namespace texts
