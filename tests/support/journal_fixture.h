// A program folder with a rule file and a folder "docs" of documents, for
// the tests of the journal and undo. Every document holds its own first
// name, so that the folder's content afterwards shows where each went.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "encoding/cp932.h"
#include "journal/journal.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace test_support {

class JournalFixture : public ::testing::Test {
 public:
  using Folder = std::map<std::string, std::string>;  // name -> first name of its document

 protected:

  JournalFixture() {
    program.MakeFolder("docs");
    program.WriteFile("kestrune.csv", encoding::Sjis("請求書,報告書\r\n見積書,見積書\r\n"));
  }

  // A document whose text holds `word`, and its own name after it.
  void AddDocument(const std::string& name, const std::string& word) const {
    program.WriteFile("docs/" + name, TextLayerDocument({encoding::Sjis(word), name}));
    contents[name] = program.ReadFile("docs/" + name);
  }

  // The folder's files, each named by the document it was first ("?" for
  // another file).
  Folder Docs(const std::string& folder = "docs") const {
    Folder docs;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(program.Join(folder)))) {
      std::string first = "?";
      if (!entry.is_directory()) {
        const std::string bytes = test::ReadFileBytes(Utf8Path(entry.path()));
        for (const auto& [name, content] : contents) {
          if (content == bytes) first = name;
        }
      }
      docs[Utf8Path(entry.path().filename())] = first;
    }
    return docs;
  }

  // A document's full path as the journal holds it.
  std::string Path(const std::string& name) const { return program.Join("docs") + test::TempDir::kSeparator + name; }
  std::string JournalPath() const { return program.Join(files::kJournalFileName); }
  std::string Journal() const { return test::ReadFileBytes(JournalPath()); }

  test::TempDir program;
  mutable std::map<std::string, std::string> contents;
};

}  // namespace test_support
