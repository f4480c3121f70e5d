// The loop of kestrune-cli watch, apart from the naming of a document, so
// that tests can run it over a watch of their own: it hands each complete
// document to its handler, takes what the watch tells, and looks at the whole
// folder again after the system dropped notices.
#pragma once

#include <functional>
#include <string>

#include "watch/folder_watch.h"

namespace cli {

// The documents the watch takes.
inline constexpr const char* kWatchPattern = "*.pdf";

// Runs until a stop is requested (kExitDone) or the folder goes (kExitFailed,
// "フォルダが見つかりません: FOLDER" on stderr). `handle` gets the native
// name of each document once it is complete; a stop requested meanwhile ends
// the loop after it.
int RunWatchLoop(const std::string& native_folder, files::FolderWatch& watch, files::ArrivalTracker& tracker,
                 const std::function<void(const std::string& native_name)>& handle);

}  // namespace cli
