/*
 * Turns journal text into batches of moves and back into tab-separated lines. Parse cuts the text
 * at line feeds and hands each line to one Reader, which finds the batch by id and updates a move
 * found by its number, so a record must follow the batch, and mostly the move, it refers to.
 * Summarize and NextId take a shorter path that jumps from batch record to batch record, sharing
 * ReadBatch with Parse so that both accept the same ones. The writers at the end must produce the
 * field counts and order that the reading side checks.
 */
#include "journal/journal_records.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <set>
#include <type_traits>

namespace files::journal_records {
namespace {

// The longest record is a move with its identity: kind, id, number, two paths and four identity
// numbers. A longer record form needs this raised, or Split refuses it.
constexpr std::size_t kMostFields = 9;

// The fields of a line; false for more than a record has.
struct Fields {
  std::array<std::string_view, kMostFields> field;
  std::size_t count = 0;
  // The index is not checked against count. Places past count hold empty views, so callers test
  // count before they read an optional field.
  std::string_view operator[](std::size_t index) const { return field[index]; }
};

bool Split(std::string_view line, Fields& fields) {
  for (;;) {
    // Checked before storing, so nine fields pass and a ninth tab makes the line fail instead of
    // writing past the array. A tab at the very end gives one more, empty field.
    if (fields.count == kMostFields) return false;
    const std::size_t tab = line.find('\t');
    fields.field[fields.count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) return true;
    line.remove_prefix(tab + 1);
  }
}

// A decimal number, refused when it does not fit (from_chars checks).
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be used up: "12x" stops at the x and is refused, as is
  // 18446744073709551616 for a 64-bit unsigned number.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Upper-case hex digits are refused, so a digest has one spelling.
bool IsDigest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Reads four fields from first on and does not look at count; the caller must have checked that
// first + 3 is there.
bool ParseIdentity(const Fields& fields, std::size_t first, FileIdentity& identity) {
  return ParseNumber(fields[first], identity.device) && ParseNumber(fields[first + 1], identity.inode) &&
         ParseNumber(fields[first + 2], identity.size) && ParseNumber(fields[first + 3], identity.mtime_ns);
}

// Appends "\tFIELD" for each field.
template <typename... Field>
void AddFields(std::string& record, const Field&... fields) {
  // Numbers are written in decimal and strings as they are. A tab or line feed in a string would
  // shift or split the record, so paths are passed through PathField first.
  const auto add = [&record](const auto& field) {
    record += '\t';
    if constexpr (std::is_integral_v<std::decay_t<decltype(field)>>) {
      record += std::to_string(field);
    } else {
      record += field;
    }
  };
  (add(fields), ...);
}

void AddIdentity(std::string& record, const std::optional<FileIdentity>& identity) {
  if (identity) AddFields(record, identity->device, identity->inode, identity->size, identity->mtime_ns);
}

// A batch record: batch ID TIME ORIGIN [TAKES-BACK [FOLDER DEV INO]].
bool ReadBatch(const Fields& fields, Batch& batch) {
  // Four fields end at the origin, five add takes_back, eight add the three of the start folder.
  // Six or seven would be a start folder cut short, and are refused.
  if (fields.count != 4 && fields.count != 5 && fields.count != 8) return false;
  // Id 0 is refused, which leaves takes_back 0 free to mean that nothing is taken back.
  if (!ParseNumber(fields[1], batch.id) || batch.id == 0 || fields[3].empty()) return false;
  batch.origin = std::string(fields[3]);
  if (fields.count >= 5 && !ParseNumber(fields[4], batch.takes_back)) return false;
  if (fields.count == 8) {
    StartFolder start;
    if (!ReadPathField(fields[5], start.path) || !ParseNumber(fields[6], start.device) ||
        !ParseNumber(fields[7], start.inode)) {
      return false;
    }
    batch.start = std::move(start);
  }
  return true;
}

// Views of every whole line that is a batch record, with its fields.
template <typename Visit>
void ForEachBatchRecord(std::string_view text, Visit visit) {
  constexpr std::string_view kStart = "batch\t";
  std::size_t at = text.starts_with(kStart) ? 0 : text.find("\nbatch\t");
  while (at != std::string_view::npos) {
    // A match found by the search sits on the line feed before the record; a record at the very
    // start of the text has none to step over.
    if (text[at] == '\n') ++at;
    const std::size_t line_feed = text.find('\n', at);
    if (line_feed == std::string_view::npos) return;  // being written
    std::string_view line = text.substr(at, line_feed - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    Fields fields;
    Batch batch;
    if (Split(line, fields) && ReadBatch(fields, batch)) visit(batch);
    // Searches from this record's own line feed, not after it, since that feed is the start of the
    // match for a batch record on the next line.
    at = text.find("\nbatch\t", line_feed);
  }
}

class Reader {
 public:
  explicit Reader(Content& content) : m_content(content) {}

  bool Read(std::string_view line) {
    Fields fields;
    if (!Split(line, fields) || fields.count < 2) return false;
    const std::string_view kind = fields[0];
    if (kind == "batch") return ReadBatchRecord(fields, line);
    std::uint64_t id = 0;
    if (!ParseNumber(fields[1], id)) return false;
    const auto found = m_by_id.find(id);
    if (found == m_by_id.end()) return false;
    const std::size_t index = found->second;
    // The reference holds for the rest of the call because only ReadBatchRecord grows the batches
    // vector.
    Batch& batch = m_content.batches[index];
    std::uint64_t number = 0;
    if (kind == "end") {
      if (fields.count != 2) return false;
      batch.ended = true;
    } else if (kind == "move") {
      // A number already in the batch is refused, so the first move record of a number stands.
      if ((fields.count != 5 && fields.count != 9) || !ParseNumber(fields[2], number) || batch.Find(number)) {
        return false;
      }
      Move move;
      move.number = number;
      if (!ReadPathField(fields[3], move.old_path) || !ReadPathField(fields[4], move.new_path)) return false;
      if (fields.count == 9) {
        FileIdentity before;
        if (!ParseIdentity(fields, 5, before)) return false;
        move.before = before;
      }
      Add(batch, std::move(move));
    } else if (kind == "content") {
      WrittenContent written;
      if (fields.count != 5 || !ParseNumber(fields[2], number) || !ParseNumber(fields[3], written.size) ||
          !IsDigest(fields[4])) {
        return false;
      }
      Move* move = batch.Find(number);
      // An empty old path marks an entry made by a skipped record alone; it has no file that
      // content could belong to.
      if (!move || move->old_path.empty()) return false;
      written.sha256 = std::string(fields[4]);
      move->written = std::move(written);
    } else if (kind == "done" || kind == "failed" || kind == "skipped") {
      // Only a done record may carry the identity after the move, 3 + 4 = 7 fields; done is also
      // accepted with three, and then after stays unset.
      const std::size_t fields_wanted = kind == "done" ? 7 : 3;
      if ((fields.count != 3 && fields.count != fields_wanted) || !ParseNumber(fields[2], number)) return false;
      Move* move = batch.Find(number);
      if (kind == "skipped" && !move) {
        Move skipped;
        skipped.number = number;
        Add(batch, std::move(skipped));
        // Looked up again because Add moved the entry into the vector, which may have reallocated.
        move = batch.Find(number);
      }
      if (!move) return false;
      if (fields.count == 7) {
        FileIdentity after;
        if (!ParseIdentity(fields, 3, after)) return false;
        move->after = after;
      }
      move->state = kind == "done" ? MoveState::kDone : kind == "failed" ? MoveState::kFailed : MoveState::kSkipped;
    } else {
      return false;
    }
    // Reached only by accepted records, so a refused line leaves no entry in lines or
    // line_batches.
    Keep(line, index);
    return true;
  }

 private:
  bool ReadBatchRecord(const Fields& fields, std::string_view line) {
    Batch batch;
    if (!ReadBatch(fields, batch)) return false;
    // Resolved before this batch's own id is entered, so the index points to an earlier batch. An
    // unknown id leaves it unset and the record is still accepted.
    if (batch.origin == "undo" && batch.takes_back != 0) {
      const auto taken = m_by_id.find(batch.takes_back);
      if (taken != m_by_id.end()) batch.takes_back_index = taken->second;
    }
    // A later batch record of an id takes the id over.
    const std::size_t index = m_content.batches.size();
    m_by_id[batch.id] = index;
    m_content.highest_id = std::max(m_content.highest_id, batch.id);
    m_content.batches.push_back(std::move(batch));
    Keep(line, index);
    return true;
  }

  // A move numbered as its place (the usual) is found there; the others
  // through the map.
  static void Add(Batch& batch, Move move) {
    // Numbers 1, 5, 3 land at indexes 0, 1, 2: 1 and 3 equal their place plus one and need no map
    // entry, while 5 is mapped to 1.
    if (move.number != batch.moves.size() + 1) batch.by_number.emplace(move.number, batch.moves.size());
    batch.moves.push_back(std::move(move));
  }

  // Both vectors grow together so that one index serves both. The lines are views, so the parsed
  // text must outlive the Content.
  void Keep(std::string_view line, std::size_t index) {
    m_content.lines.push_back(line);
    m_content.line_batches.push_back(index);
  }

  Content& m_content;
  std::unordered_map<std::uint64_t, std::size_t> m_by_id;
};

}  // namespace

Move* Batch::Find(std::uint64_t number) {
  // The number stored at the place is compared too, since another may sit there: after 1, 5, 3,
  // looking for 2 meets 5 and falls through to the map. The pointer returned is good until the
  // next move is added.
  if (number >= 1 && number <= moves.size() && moves[number - 1].number == number) return &moves[number - 1];
  const auto found = by_number.find(number);
  return found == by_number.end() ? nullptr : &moves[found->second];
}

Content Parse(std::string_view text) {
  Content content;
  Reader reader(content);
  std::uint64_t line_number = 0;
  for (;;) {
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string_view::npos) break;  // no line, or one being written
    std::string_view line = text.substr(0, line_feed);
    text.remove_prefix(line_feed + 1);
    // Counted before blank lines and remarks are skipped, so the numbers kept match those an
    // editor shows.
    ++line_number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!reader.Read(line)) content.unreadable_lines.push_back(line_number);
  }
  return content;
}

Summary Summarize(std::string_view text) {
  Summary summary;
  ForEachBatchRecord(text, [&](const Batch& batch) {
    if (batch.origin != "undo") ++summary.batches;
    // Undo batches count here, though not in batches, since their ids are taken as well.
    summary.highest_id = std::max(summary.highest_id, batch.id);
  });
  return summary;
}

std::uint64_t NextId(const Summary& summary, std::string_view text) {
  if (summary.highest_id < std::numeric_limits<std::uint64_t>::max()) return summary.highest_id + 1;
  std::set<std::uint64_t> used;
  ForEachBatchRecord(text, [&](const Batch& batch) { used.insert(batch.id); });
  std::uint64_t id = 1;
  // The set runs in ascending order, so the first mismatch is the lowest gap: with 1, 2, 4 and the
  // maximum in use, id reaches 3, meets 4 and stops.
  for (const std::uint64_t taken : used) {
    if (taken != id) break;
    ++id;
  }
  return id;
}

// The takes_back field is written even when empty, and ReadBatch refuses an empty one, so callers
// must pass a number such as "0". Time and origin go in unescaped and must hold no tab or line
// feed.
std::string BatchRecord(std::uint64_t id, std::string_view time, std::string_view origin, std::string_view takes_back,
                        const std::optional<StartFolder>& start) {
  std::string record = "batch";
  AddFields(record, id, time, origin, takes_back);
  if (start) AddFields(record, PathField(start->path), start->device, start->inode);
  return record + '\n';
}

std::string MoveRecord(std::uint64_t id, std::uint64_t number, std::string_view old_path, std::string_view new_path,
                       const std::optional<FileIdentity>& before) {
  std::string record = "move";
  AddFields(record, id, number, PathField(old_path), PathField(new_path));
  AddIdentity(record, before);
  return record + '\n';
}

// Pass after only with the kind "done"; Reader refuses the seven-field form for the other kinds.
std::string OutcomeRecord(std::string_view kind, std::uint64_t id, std::uint64_t number,
                          const std::optional<FileIdentity>& after) {
  std::string record(kind);
  AddFields(record, id, number);
  AddIdentity(record, after);
  return record + '\n';
}

std::string ContentRecord(std::uint64_t id, std::uint64_t number, const WrittenContent& written) {
  std::string record = "content";
  AddFields(record, id, number, written.size, written.sha256);
  return record + '\n';
}

std::string EndRecord(std::uint64_t id) {
  std::string record = "end";
  AddFields(record, id);
  return record + '\n';
}

}  // namespace files::journal_records
