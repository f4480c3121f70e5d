// The rename journal: its records, the batches, the cut and the undo. The
// file's lock and its way to the disk are per platform (journal_posix.cpp,
// journal_windows.cpp).
#include "files/journal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <set>

#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/journal_native.h"
#include "files/rename_file.h"
#include "files/rename_file_native.h"

namespace files {

// The journal while a batch holds it: open, locked, appended to.
class JournalFile {
 public:
  explicit JournalFile(journal_native::HeldJournal* held) : m_held(held) {}
  ~JournalFile() { journal_native::UnlockAndClose(m_held); }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  std::FILE* get() const { return journal_native::FileOf(m_held); }
  journal_native::HeldJournal* held() const { return m_held; }

 private:
  journal_native::HeldJournal* m_held;
};

namespace {

std::function<void()> g_afterMoveRecord;

constexpr std::string_view kHeader =
    "# kestrune rename history: the newest batches of renamings, oldest first. Fields are\n"
    "# separated by tabs; in a path, %XX is the byte XX (written so for %, tab, line breaks,\n"
    "# other control bytes and bytes that are not UTF-8).\n"
    "#   batch ID TIME ORIGIN [TAKES-BACK]   move ID N OLD NEW   done ID N   failed ID N   end ID\n";

// ---- records --------------------------------------------------------------

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return fields;
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

enum class MoveState { kPending, kDone, kFailed };

struct Move {
  std::uint64_t number = 0;
  std::string old_path;
  std::string new_path;
  MoveState state = MoveState::kPending;
};

struct Batch {
  std::uint64_t id = 0;
  std::string origin;
  std::uint64_t takes_back = 0;  // for an undo batch
  bool ended = false;
  std::vector<Move> moves;

  Move* Find(std::uint64_t number) {
    for (Move& move : moves) {
      if (move.number == number) return &move;
    }
    return nullptr;
  }
};

struct Content {
  std::vector<Batch> batches;           // in the journal's order
  std::vector<std::string> lines;       // every record line, remarks left out
  std::vector<std::uint64_t> line_ids;  // the batch of each line
  std::uint64_t highest_id = 0;
};

// Reads the records; a line that is not one is passed over, so that a
// journal written in part (a line cut by a crash) still reads.
Content Parse(std::string_view text) {
  Content content;
  std::map<std::uint64_t, std::size_t> by_id;
  while (!text.empty()) {
    const std::size_t line_feed = text.find('\n');
    std::string_view line = text.substr(0, line_feed);
    text.remove_prefix(line_feed == std::string_view::npos ? text.size() : line_feed + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> fields = Fields(line);
    std::uint64_t id = 0;
    if (fields.size() < 2 || !ParseNumber(fields[1], id) || id == 0) continue;
    const std::string_view kind = fields[0];
    if (kind == "batch") {
      if (fields.size() < 4 || by_id.count(id) > 0) continue;
      Batch batch;
      batch.id = id;
      batch.origin = std::string(fields[3]);
      if (fields.size() >= 5 && !ParseNumber(fields[4], batch.takes_back)) continue;
      by_id[id] = content.batches.size();
      content.batches.push_back(std::move(batch));
      content.highest_id = std::max(content.highest_id, id);
    } else {
      const auto found = by_id.find(id);
      if (found == by_id.end()) continue;
      Batch& batch = content.batches[found->second];
      std::uint64_t number = 0;
      if (kind == "end" && fields.size() == 2) {
        batch.ended = true;
      } else if (kind == "move" && fields.size() == 5 && ParseNumber(fields[2], number)) {
        Move move;
        move.number = number;
        if (!ReadPathField(fields[3], move.old_path) || !ReadPathField(fields[4], move.new_path)) continue;
        if (batch.Find(number)) continue;
        batch.moves.push_back(std::move(move));
      } else if ((kind == "done" || kind == "failed") && fields.size() == 3 && ParseNumber(fields[2], number)) {
        Move* move = batch.Find(number);
        if (!move) continue;
        move->state = kind == "done" ? MoveState::kDone : MoveState::kFailed;
      } else {
        continue;
      }
    }
    content.lines.emplace_back(line);
    content.line_ids.push_back(id);
  }
  return content;
}

// A move without its outcome: the program ended between the record and the
// renaming, or between the renaming and the mark.
bool HappenedAsFarAsSeen(const Move& move) {
  if (move.state != MoveState::kPending) return move.state == MoveState::kDone;
  return native::EntryExists(move.new_path) && !native::EntryExists(move.old_path);
}

// The files of `batch` not yet taken back, its last renaming first; none
// when an undo of it has ended.
std::vector<UndoItem> ItemsToTakeBack(const Content& content, const Batch& batch) {
  std::set<std::uint64_t> taken_back;
  for (const Batch& undo : content.batches) {
    if (undo.origin != "undo" || undo.takes_back != batch.id) continue;
    if (undo.ended) return {};
    for (const Move& move : undo.moves) {
      if (HappenedAsFarAsSeen(move)) taken_back.insert(move.number);
    }
  }
  std::vector<UndoItem> items;
  for (auto move = batch.moves.rbegin(); move != batch.moves.rend(); ++move) {
    if (taken_back.count(move->number) > 0 || !HappenedAsFarAsSeen(*move)) continue;
    items.push_back(UndoItem{move->number, move->new_path, move->old_path});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const UndoItem& a, const UndoItem& b) { return a.number > b.number; });
  return items;
}

UndoPlan PlanOf(const Content& content, std::optional<std::uint64_t> only_batch) {
  for (auto batch = content.batches.rbegin(); batch != content.batches.rend(); ++batch) {
    if (batch->origin == "undo") continue;
    if (only_batch && batch->id != *only_batch) continue;
    std::vector<UndoItem> items = ItemsToTakeBack(content, *batch);
    if (items.empty()) continue;
    return UndoPlan{batch->id, std::move(items)};
  }
  return UndoPlan{};
}

bool ReadWhole(std::FILE* file, std::string& text) {
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  const bool read = ReadAll(file, text);
  std::fseek(file, 0, SEEK_END);
  return read;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// A path as the journal records it: absolute, without "." components
// (which never change what a path names; Windows drops them itself).
std::string FullPath(const std::string& path) {
  std::string full = AbsoluteNativePath(path);
#ifndef _WIN32
  for (std::size_t at; (at = full.find("/./")) != std::string::npos;) full.erase(at, 2);
  if (full.size() > 2 && full.ends_with("/.")) full.resize(full.size() - 2);
#endif
  return full;
}

bool WriteLine(std::FILE* file, const std::string& line) {
  return std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fputc('\n', file) != EOF;
}

// The journal cut to its newest batches, `keep` of them, in the temporary
// file beside it, which then takes its place. True when it did: the held
// journal is then to be opened again.
bool Cut(JournalFile& journal, const std::string& path, const Content& content, std::size_t keep) {
  std::set<std::uint64_t> kept;
  for (std::size_t index = content.batches.size() - std::min(keep, content.batches.size());
       index < content.batches.size(); ++index) {
    kept.insert(content.batches[index].id);
  }
  const std::string temp_path = path + ".tmp";
  std::FILE* temp = OpenNativeFile(temp_path, "wb");
  if (!temp) return false;
  bool written = std::fwrite(kHeader.data(), 1, kHeader.size(), temp) == kHeader.size();
  for (std::size_t index = 0; written && index < content.lines.size(); ++index) {
    if (kept.count(content.line_ids[index]) > 0) written = WriteLine(temp, content.lines[index]);
  }
  written = journal_native::SyncToDisk(temp) && written;
  written = std::fclose(temp) == 0 && written;
  if (!written || !journal_native::ReplaceWith(journal.held(), temp_path, path)) {
    journal_native::RemoveOwnFile(temp_path);
    return false;
  }
  return true;
}

}  // namespace

std::string JournalFailureTextUtf8(const std::string& journal_path) {
  return "履歴ファイル " + FullPath(journal_path) + " に書き込めません。";
}

std::string PathField(std::string_view native_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string field;
  field.reserve(native_path.size());
  std::size_t index = 0;
  while (index < native_path.size()) {
    const unsigned char byte = static_cast<unsigned char>(native_path[index]);
    // A whole UTF-8 character stands as it is.
    std::size_t length = 0;
    if (byte >= 0x80) {
      length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      if (length == 0 || index + length > native_path.size() ||
          !encoding::IsValidUtf8(native_path.substr(index, length))) {
        length = 0;
      }
    } else if (byte >= 0x20 && byte != 0x7F && byte != '%') {
      length = 1;
    }
    if (length > 0) {
      field.append(native_path.substr(index, length));
      index += length;
    } else {
      field += '%';
      field += kHex[byte >> 4];
      field += kHex[byte & 0x0F];
      ++index;
    }
  }
  return field;
}

bool ReadPathField(std::string_view field, std::string& native_path) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  native_path.clear();
  for (std::size_t index = 0; index < field.size(); ++index) {
    if (field[index] != '%') {
      native_path += field[index];
      continue;
    }
    if (index + 2 >= field.size()) return false;
    const int high = digit(field[index + 1]);
    const int low = digit(field[index + 2]);
    if (high < 0 || low < 0) return false;
    native_path += static_cast<char>(high * 16 + low);
    index += 2;
  }
  return !native_path.empty();
}

// ---- batches --------------------------------------------------------------

JournalBatch::JournalBatch(std::string journal_path, std::string origin)
    : m_path(std::move(journal_path)), m_origin(std::move(origin)) {}

JournalBatch::~JournalBatch() = default;

bool JournalBatch::Begin(std::string_view takes_back) {
  return BeginReading(takes_back, nullptr);
}

bool JournalBatch::BeginReading(std::string_view takes_back, std::string* text_out) {
  if (m_failed) return false;
  for (int attempt = 0;; ++attempt) {
    journal_native::HeldJournal* opened = journal_native::OpenLocked(m_path);
    if (!opened) break;
    m_file = std::make_unique<JournalFile>(opened);
    std::string text;
    if (!ReadWhole(m_file->get(), text)) break;
    Content content = Parse(text);
    // Cut once; a journal that cannot be cut is still appended to (it is cut
    // at the next batch), since its records are whole.
    if (attempt == 0 && content.batches.size() >= kJournalBatches &&
        Cut(*m_file, m_path, content, kJournalBatches - 1)) {
      m_file.reset();
      continue;
    }
    if (!m_file->get()) break;  // not cut, and not open again
    m_id = content.highest_id + 1;
    std::string record = "batch\t" + std::to_string(m_id) + "\t" + Now() + "\t" + m_origin;
    if (!takes_back.empty()) record += "\t" + std::string(takes_back);
    bool written = true;
    if (text.empty()) written = std::fwrite(kHeader.data(), 1, kHeader.size(), m_file->get()) == kHeader.size();
    if (!written || !WriteLine(m_file->get(), record) || !journal_native::SyncToDisk(m_file->get())) break;
    if (text_out) *text_out = std::move(text);
    return true;
  }
  const int error = errno;
  m_file.reset();
  m_failed = true;
  errno = error;
  return false;
}

bool JournalBatch::Reacquire() {
  journal_native::HeldJournal* opened = journal_native::OpenLocked(m_path);
  if (!opened) {
    m_failed = true;
    return false;
  }
  m_file = std::make_unique<JournalFile>(opened);
  if (m_file->get() && std::fseek(m_file->get(), 0, SEEK_END) == 0) return true;
  m_file.reset();
  m_failed = true;
  return false;
}

void JournalBatch::Release() {
  if (m_file) journal_native::SyncToDisk(m_file->get());
  m_file.reset();
}

JournalBatch::Outcome JournalBatch::Rename(const std::string& old_path, const std::string& new_path) {
  return RenameNumbered(old_path, new_path, m_moves + 1, false);
}

JournalBatch::Outcome JournalBatch::RenameNumbered(const std::string& old_path, const std::string& new_path,
                                                   std::uint64_t number, bool back) {
  if (old_path.empty()) {
    // No file is known by that name (the list's text names several).
    errno = ENOENT;
    return Outcome::kFailed;
  }
  if (m_failed || (!m_file && !(m_id == 0 ? Begin({}) : Reacquire()))) return Outcome::kNotRecorded;
  m_moves = std::max(m_moves, number);
  const std::string id = std::to_string(m_id) + "\t" + std::to_string(number);
  if (!WriteLine(m_file->get(), "move\t" + id + "\t" + PathField(FullPath(old_path)) + "\t" +
                                    PathField(FullPath(new_path))) ||
      !journal_native::SyncToDisk(m_file->get())) {
    m_failed = true;
    return Outcome::kNotRecorded;
  }
  if (g_afterMoveRecord) g_afterMoveRecord();
  const bool renamed =
      back ? RenameBackWithoutReplacing(old_path, new_path) : RenameWithoutReplacing(old_path, new_path);
  const int error = errno;
  // The mark need not reach the disk before the next renaming: without it,
  // the files themselves tell whether the renaming happened.
  if (!WriteLine(m_file->get(), (renamed ? "done\t" : "failed\t") + id) || std::fflush(m_file->get()) != 0) {
    m_failed = true;
  }
  errno = error;
  return renamed ? Outcome::kRenamed : Outcome::kFailed;
}

void JournalBatch::End() {
  if (m_file && !m_failed) {
    if (!WriteLine(m_file->get(), "end\t" + std::to_string(m_id))) m_failed = true;
    journal_native::SyncToDisk(m_file->get());
  }
  m_file.reset();
}

// ---- undo -----------------------------------------------------------------

UndoPlan PlanUndo(const std::string& journal_path) {
  std::FILE* file = OpenNativeFile(journal_path, "rb");
  if (!file) return UndoPlan{};
  std::string text;
  const bool read = ReadAll(file, text);
  std::fclose(file);
  if (!read) return UndoPlan{};
  return PlanOf(Parse(text), std::nullopt);
}

bool TakeBack(const std::string& journal_path, const UndoPlan& plan, const UndoReport& report) {
  if (plan.batch == 0) return true;
  JournalBatch undo(journal_path, "undo");
  std::string text;
  if (!undo.BeginReading(std::to_string(plan.batch), &text)) return false;
  // The journal as it is now, locked: what another program took back
  // meanwhile is not taken back twice.
  const UndoPlan current = PlanOf(Parse(text), plan.batch);
  for (const UndoItem& item : current.items) {
    UndoOutcome outcome;
    int error = 0;
    if (!native::EntryExists(item.new_path)) {
      outcome = UndoOutcome::kGone;
      error = ENOENT;
    } else {
      switch (undo.RenameNumbered(item.new_path, item.old_path, item.number, true)) {
        case JournalBatch::Outcome::kRenamed: outcome = UndoOutcome::kRenamed; break;
        case JournalBatch::Outcome::kFailed:
          outcome = UndoOutcome::kFailed;
          error = errno;
          break;
        case JournalBatch::Outcome::kNotRecorded:
        default: outcome = UndoOutcome::kNotRecorded; break;
      }
    }
    if (outcome == UndoOutcome::kNotRecorded) {
      report(item, outcome, 0);
      return false;
    }
    // The report may wait for the user (a message box): the journal is let
    // go meanwhile.
    undo.Release();
    if (!report(item, outcome, error)) {
      // Stopped: the rest stays for the next undo.
      return true;
    }
  }
  undo.End();
  return !undo.m_failed;
}

void SetAfterMoveRecordHookForTesting(std::function<void()> hook) { g_afterMoveRecord = std::move(hook); }

}  // namespace files
