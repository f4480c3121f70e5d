// The documents of a folder as the window lists them: the entries matching
// "*.pdf" without regard to case, in name order, sub-folders that match
// included.
#pragma once

#include <string>
#include <vector>

#include "cli/output.h"

namespace cli {

struct FolderDocument {
  std::string native_name;  // as the file system holds it
  std::string cp932_name;   // as the window's list holds it
  std::string native_path;  // FOLDER + "/" + native_name
};

// Whether the native path names a folder (or a link to one) that can be
// read. When it does not (nothing there, or a file), says
// "フォルダが見つかりません: FOLDER" on stderr, the folder as given; when the
// folder cannot be read, "フォルダを読めません: FOLDER".
bool FolderFound(const std::string& native_folder);

// An unreadable folder, or one without matches, gives nothing.
std::vector<FolderDocument> ListDocuments(const std::string& native_folder);

std::vector<std::string> NativePaths(const std::vector<FolderDocument>& documents);

// The current name as printed: the native name itself in UTF-8 (so that it
// names the file even when it has no CP932 form), the CP932 form with --raw.
std::string CurrentNameForOutput(const FolderDocument& document, Encoding encoding);

}  // namespace cli
