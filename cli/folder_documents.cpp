/*
 * Checks a folder, lists its PDF entries and chooses which form of a name is printed. Each entry
 * keeps its native name beside the CP932 one, and the path is built from the native name.
 */
#include "cli/folder_documents.h"

#include "files/file_system.h"
#include "texts/texts.h"

namespace cli {

bool FolderFound(const std::string& native_folder) {
  // The line reads "フォルダが見つかりません: FOLDER", in the form of every message.
  if (!files::IsExistingFolder(native_folder)) {
    PrintMessageUtf8(texts::FolderMissing().Utf8(), native_folder);
    return false;
  }
  // Tested second, so that a folder that does not exist is reported as missing and not as
  // unreadable.
  if (!files::IsReadableFolder(native_folder)) {
    PrintMessageUtf8(texts::FolderUnreadable().Utf8(), native_folder);
    return false;
  }
  return true;
}

std::vector<FolderDocument> ListDocuments(const std::string& native_folder) {
  std::vector<FolderDocument> documents;
  for (std::string& name : files::ListMatchingEntries(native_folder + "/*.pdf")) {
    FolderDocument document;
    document.cp932_name = files::Cp932Name(name);
    document.native_path = native_folder + "/" + name;
    // The move must come last: the CP932 name and the path are both made from `name`, whose
    // content is unspecified afterwards.
    document.native_name = std::move(name);
    documents.push_back(std::move(document));
  }
  return documents;
}

std::vector<std::string> NativePaths(const std::vector<FolderDocument>& documents) {
  std::vector<std::string> paths;
  paths.reserve(documents.size());
  for (const FolderDocument& document : documents) paths.push_back(document.native_path);
  return paths;
}

std::string CurrentNameForOutput(const FolderDocument& document, Encoding encoding) {
  return encoding == Encoding::kRaw ? document.cp932_name : document.native_name;
}

}  // namespace cli
