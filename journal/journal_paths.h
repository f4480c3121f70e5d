// The paths of the rename journal as its batches and its undo both take
// them. Inside the journal's folder only.
#pragma once

#include <optional>
#include <string>

#include "journal/journal_records.h"

namespace files::journal_paths {

// A path as the journal records it: absolute, without "." components
// (which never change what a path names; Windows drops them itself).
std::string FullPath(const std::string& path);

// The folder of a path with its separator, and the name in it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The folder the journal is in, as a batch records it.
std::optional<journal_records::StartFolder> StartFolderOf(const std::string& journal_path);

}  // namespace files::journal_paths
