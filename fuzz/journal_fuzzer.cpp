// Reads arbitrary bytes as a rename journal: the reading must hold together
// (every kept line names a batch, every unreadable line is a line of the
// text), the quick summary a new batch takes must agree with the whole
// reading, the next id must be one that no batch has, and every path read
// must be written back to the same field.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "journal/journal.h"
#include "journal/journal_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const files::journal_records::Content content = files::journal_records::Parse(text);
  if (content.lines.size() != content.line_batches.size()) std::abort();
  for (const std::size_t batch : content.line_batches) {
    if (batch >= content.batches.size()) std::abort();
  }
  std::uint64_t line_feeds = 0;
  for (const char c : text) line_feeds += c == '\n' ? 1 : 0;
  std::uint64_t previous = 0;
  for (const std::uint64_t line : content.unreadable_lines) {
    if (line <= previous || line > line_feeds) std::abort();
    previous = line;
  }

  std::size_t counted = 0;
  std::uint64_t highest = 0;
  std::set<std::uint64_t> ids;
  for (std::size_t index = 0; index < content.batches.size(); ++index) {
    const files::journal_records::Batch& batch = content.batches[index];
    if (batch.id == 0) std::abort();
    if (batch.takes_back_index && *batch.takes_back_index >= index) std::abort();
    if (batch.origin != "undo") ++counted;
    highest = std::max(highest, batch.id);
    ids.insert(batch.id);
    for (const files::journal_records::Move& move : batch.moves) {
      if (content.batches[index].moves.empty() ||
          const_cast<files::journal_records::Batch&>(batch).Find(move.number) != &move) {
        std::abort();
      }
      for (const std::string* path : {&move.old_path, &move.new_path}) {
        std::string back;
        if (!path->empty() && (!files::ReadPathField(files::PathField(*path), back) || back != *path)) std::abort();
      }
    }
  }
  if (highest != content.highest_id) std::abort();
  const files::journal_records::Summary summary = files::journal_records::Summarize(text);
  if (summary.batches != counted || summary.highest_id != highest) std::abort();
  const std::uint64_t next = files::journal_records::NextId(summary, text);
  if (next == 0 || ids.count(next) > 0) std::abort();
  return 0;
}
