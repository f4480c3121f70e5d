// Where the window keeps its rename journal: kestrune_history.txt in the
// program folder, beside kestrune.ini.
#include "window/desktop/paths.h"
#include "files/file_system.h"
#include "journal/journal.h"
#include "window/main_dialog/rename_dlg.h"

std::string CRenameDlg::RenameJournalPath() const {
  return files::NativePathForNewName(JoinPath(m_programDir, files::kJournalFileName).view());
}
