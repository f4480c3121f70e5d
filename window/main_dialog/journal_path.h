// Where the window keeps its rename journal: kestrune_history.txt in the
// program folder, beside kestrune.ini.
#pragma once

#include <string>

// The journal's native path.
std::string RenameJournalPath();
