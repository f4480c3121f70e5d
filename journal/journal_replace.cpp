// The journal's record of a document replaced in place (kestrune-cli ocr),
// kept apart from the renamings' own code.
#include "journal/journal.h"

namespace files {

JournalBatch::Outcome JournalBatch::RecordMove(const std::string& old_path, const std::string& new_path,
                                               const std::function<bool()>& act) {
  return Record(old_path, new_path, m_moves + 1, act);
}

}  // namespace files
