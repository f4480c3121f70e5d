/*
 * Builds the full path of the rename journal, which lies in the program's folder.
 */
#include "renaming/journal_path.h"

#include "app/paths.h"
#include "app/program_state.h"
#include "files/file_system.h"
#include "files/journal.h"

std::string RenameJournalPath() {
  return files::NativePathForNewName(JoinPath(g_programDir, files::kJournalFileName).view());
}
