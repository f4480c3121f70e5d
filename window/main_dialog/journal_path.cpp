#include "window/main_dialog/journal_path.h"

#include "window/desktop/paths.h"
#include "window/main_dialog/program_state.h"
#include "files/file_system.h"
#include "files/journal.h"

std::string RenameJournalPath() {
  return files::NativePathForNewName(JoinPath(g_programDir, files::kJournalFileName).view());
}
