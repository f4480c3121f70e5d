// The journal's record of a document replaced in place (kestrune-cli ocr),
// kept apart from the renamings' own code.
#include "journal/journal.h"

#include "encoding/sha256.h"

namespace files {

WrittenContent ContentOf(std::string_view bytes) { return {bytes.size(), encoding::Sha256Hex(bytes)}; }

JournalBatch::Outcome JournalBatch::RecordMove(const std::string& old_path, const std::string& new_path,
                                               const std::function<bool()>& act,
                                               const std::optional<WrittenContent>& written) {
  return Record(old_path, new_path, m_moves + 1, act, written);
}

}  // namespace files
