// The journal's records (journal/journal.h tells their form): read from the
// journal's text in one pass, and written. Pure, and fuzzed
// (fuzz/journal_fuzzer.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "journal/journal.h"

namespace files::journal_records {

enum class MoveState { kPending, kDone, kFailed, kSkipped };

struct Move {
  std::uint64_t number = 0;
  std::string old_path;  // empty for a skipped renaming, which has no move record
  std::string new_path;
  MoveState state = MoveState::kPending;
  std::optional<FileIdentity> before;  // the file before its renaming
  std::optional<FileIdentity> after;   // and after it
  std::optional<WrittenContent> written;  // a file kestrune wrote: its content record
};

struct StartFolder {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

struct Batch {
  std::uint64_t id = 0;
  std::string origin;
  std::uint64_t takes_back = 0;  // for an undo batch
  // The batch an undo batch takes back: the one of that id before it, if any.
  std::optional<std::size_t> takes_back_index;
  std::optional<StartFolder> start;  // journals of earlier versions lack it
  bool ended = false;
  std::vector<Move> moves;
  std::unordered_map<std::uint64_t, std::size_t> by_number;  // the moves not at index number - 1

  Move* Find(std::uint64_t number);
};

struct Content {
  std::vector<Batch> batches;              // in the journal's order
  std::vector<std::string_view> lines;     // every record line, remarks left out (views of the text)
  std::vector<std::size_t> line_batches;   // the batch (index) of each line
  std::vector<std::uint64_t> unreadable_lines;  // 1 the first line
  std::uint64_t highest_id = 0;
};

// Every record of the text. A line that is no record (or names no batch
// before it) is passed over and its number kept; a last line without its
// line feed is being written, or was cut, and is passed over silently.
Content Parse(std::string_view text);

// What a new batch needs of the journal, read faster than Parse: its batch
// records only.
struct Summary {
  std::size_t batches = 0;  // undo batches not counted
  std::uint64_t highest_id = 0;
};
Summary Summarize(std::string_view text);

// The id of a new batch: one past the highest, or when that is the highest
// there is, the lowest one unused (ids in use read from `text`).
std::uint64_t NextId(const Summary& summary, std::string_view text);

std::string BatchRecord(std::uint64_t id, std::string_view time, std::string_view origin, std::string_view takes_back,
                        const std::optional<StartFolder>& start);
std::string MoveRecord(std::uint64_t id, std::uint64_t number, std::string_view old_path, std::string_view new_path,
                       const std::optional<FileIdentity>& before);
std::string OutcomeRecord(std::string_view kind, std::uint64_t id, std::uint64_t number,
                          const std::optional<FileIdentity>& after = std::nullopt);
std::string EndRecord(std::uint64_t id);
std::string ContentRecord(std::uint64_t id, std::uint64_t number, const WrittenContent& written);

}  // namespace files::journal_records
