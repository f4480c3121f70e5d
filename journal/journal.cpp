// The rename journal: the batches, the cut and the undo. The records are
// read and written in journal/journal_records.cpp; the file's lock and its way
// to the disk are per platform (journal_posix.cpp, journal_windows.cpp).
#include "journal/journal.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <set>
#include <thread>

#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/file_system_native.h"
#include "journal/journal_native.h"
#include "journal/journal_records.h"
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
  journal_native::HeldJournal* held() const { return m_held; }

 private:
  journal_native::HeldJournal* m_held;
};

struct UndoLook::Folder {
  std::unique_ptr<journal_native::UndoFolder> native;
};

namespace {

using journal_records::Batch;
using journal_records::Content;
using journal_records::Move;
using journal_records::MoveState;
using journal_records::StartFolder;

std::function<void()> g_afterMoveRecord;

constexpr std::string_view kHeader =
    "# kestrune rename history: the newest batches of renamings, oldest first. Fields are\n"
    "# separated by tabs; in a path, %XX is the byte XX (written so for %, tab, line breaks,\n"
    "# other control bytes and bytes that are not UTF-8). FILE: DEV INO SIZE MTIME.\n"
    "#   batch ID TIME ORIGIN TAKES-BACK FOLDER DEV INO   move ID N OLD NEW FILE   done ID N FILE\n"
    "#   failed ID N   skipped ID N   end ID\n";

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

// The folder of a path with its separator, and the name in it.
std::string FolderOf(const std::string& path) { return path.substr(0, native::NameStart(path)); }
std::string NameOf(const std::string& path) { return path.substr(native::NameStart(path)); }

// The folder the journal is in, as a batch records it.
std::optional<StartFolder> StartFolderOf(const std::string& journal_path) {
  std::string folder = FolderOf(FullPath(journal_path));
  // Its separator left out, but for a root ("/", "C:\\").
  const bool root = folder.size() == 1 || (folder.size() >= 2 && folder[folder.size() - 2] == ':');
  if (!root && native::NameStart(folder) == folder.size()) folder.pop_back();
  StartFolder start;
  start.path = folder;
  if (folder.empty() || !journal_native::FolderIdentityOf(folder, start.device, start.inode)) return std::nullopt;
  return start;
}

std::optional<FileIdentity> IdentityAt(const std::string& path) {
  FileIdentity identity;
  if (!journal_native::IdentityOf(path, identity)) return std::nullopt;
  return identity;
}

// A move without its outcome: the program ended between the record and the
// renaming, or between the renaming and the mark.
bool HappenedAsFarAsSeen(const Move& move) {
  if (move.state != MoveState::kPending) return move.state == MoveState::kDone;
  return native::EntryExists(move.new_path) && !native::EntryExists(move.old_path);
}

// Whether an undo dealt with a renaming: took it back, or could not (which
// it reported, and which the next undo does not try again).
bool HandledByUndo(const Move& move) { return move.state != MoveState::kPending || HappenedAsFarAsSeen(move); }

// The files of the batch at `index` not yet taken back, its last renaming
// first; none when an undo of it has ended.
std::vector<UndoItem> ItemsToTakeBack(const Content& content, std::size_t index) {
  const Batch& batch = content.batches[index];
  std::set<std::uint64_t> handled;
  for (const Batch& undo : content.batches) {
    if (undo.origin != "undo" || undo.takes_back_index != index) continue;
    if (undo.ended) return {};
    for (const Move& move : undo.moves) {
      if (HandledByUndo(move)) handled.insert(move.number);
    }
  }
  std::vector<UndoItem> items;
  for (auto move = batch.moves.rbegin(); move != batch.moves.rend(); ++move) {
    if (handled.count(move->number) > 0 || !HappenedAsFarAsSeen(*move)) continue;
    UndoItem item;
    item.number = move->number;
    item.new_path = move->new_path;
    item.old_path = move->old_path;
    const std::optional<FileIdentity>& identity = move->after ? move->after : move->before;
    if (identity) {
      item.identified = true;
      item.identity = *identity;
    }
    items.push_back(std::move(item));
  }
  // Already in order when the batch numbered its moves as it wrote them.
  const auto later_first = [](const UndoItem& a, const UndoItem& b) { return a.number > b.number; };
  if (!std::is_sorted(items.begin(), items.end(), later_first)) std::stable_sort(items.begin(), items.end(), later_first);
  return items;
}

bool WrittenHere(const Batch& batch, const std::optional<StartFolder>& here) {
  if (!batch.start) return true;  // a journal of an earlier version
  return here && here->path == batch.start->path && here->device == batch.start->device &&
         here->inode == batch.start->inode;
}

UndoPlan PlanOf(const Content& content, std::optional<std::uint64_t> only_batch,
                const std::optional<StartFolder>& here) {
  for (std::size_t index = content.batches.size(); index-- > 0;) {
    const Batch& batch = content.batches[index];
    if (batch.origin == "undo") continue;
    if (only_batch && batch.id != *only_batch) continue;
    std::vector<UndoItem> items = ItemsToTakeBack(content, index);
    if (items.empty()) continue;
    UndoPlan plan;
    plan.batch = batch.id;
    plan.folder = FolderOf(batch.moves.front().old_path);
    if (WrittenHere(batch, here)) {
      plan.items = std::move(items);
    } else {
      plan.refusal = UndoRefusal::kWrittenElsewhere;
    }
    return plan;
  }
  return UndoPlan{};
}

// The newest `keep` batches (undo batches not counted) and the undo batches
// of those, with the header: the journal cut.
std::string CutText(const Content& content, std::size_t keep) {
  std::vector<bool> kept(content.batches.size(), false);
  for (std::size_t index = content.batches.size(); index-- > 0 && keep > 0;) {
    if (content.batches[index].origin == "undo") continue;
    kept[index] = true;
    --keep;
  }
  for (std::size_t index = 0; index < content.batches.size(); ++index) {
    const std::optional<std::size_t>& taken = content.batches[index].takes_back_index;
    if (content.batches[index].origin == "undo" && taken && kept[*taken]) kept[index] = true;
  }
  std::string text(kHeader);
  for (std::size_t line = 0; line < content.lines.size(); ++line) {
    if (!kept[content.line_batches[line]]) continue;
    text += content.lines[line];
    text += '\n';
  }
  return text;
}

bool IsPlainName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// What taking back `item` of a batch that renamed in `folder` meets now.
UndoOutcome LookAt(const journal_native::UndoFolder* native, const std::string& folder, const UndoItem& item,
                   bool old_name_too, int& error) {
  error = 0;
  const auto in_folder = [&folder](const std::string& path) {
    return native::NameStart(path) == folder.size() && path.starts_with(folder);
  };
  if (!native || !in_folder(item.new_path) || !in_folder(item.old_path)) return UndoOutcome::kNotOfFolder;
  const std::string new_name = item.new_path.substr(folder.size());
  const std::string old_name = item.old_path.substr(folder.size());
  if (!IsPlainName(new_name) || !IsPlainName(old_name)) return UndoOutcome::kNotOfFolder;
  FileIdentity now;
  switch (native->Look(new_name, now)) {
    case journal_native::UndoFolder::Entry::kMissing: error = ENOENT; return UndoOutcome::kGone;
    case journal_native::UndoFolder::Entry::kOther: return UndoOutcome::kNotOfFolder;
    case journal_native::UndoFolder::Entry::kRegularFile: break;
  }
  if (item.identified && !(now == item.identity)) return UndoOutcome::kChanged;
  FileIdentity ignored;
  if (old_name_too && native->Look(old_name, ignored) != journal_native::UndoFolder::Entry::kMissing) {
    error = EEXIST;
    return UndoOutcome::kFailed;
  }
  return UndoOutcome::kRenamed;
}

}  // namespace

std::string JournalFailureTextUtf8(const std::string& journal_path) {
  if (journal_native::IsLink(journal_path)) {
    return "履歴ファイル " + FullPath(journal_path) + " はシンボリックリンクのため使えません。";
  }
  return "履歴ファイル " + FullPath(journal_path) + " に書き込めません。";
}

std::string WrittenElsewhereTextUtf8(const std::string& journal_path) {
  return "履歴ファイル " + FullPath(journal_path) + " は別のフォルダで書かれたため、そのリネームは元に戻せません。";
}

std::string UnreadableLineTextUtf8(const std::string& journal_path, std::uint64_t line) {
  return "履歴ファイル " + FullPath(journal_path) + " の " + std::to_string(line) + " 行目を読めないため、飛ばしました。";
}

const char* UndoOutcomeReasonUtf8(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::kChanged: return "リネームの後に変更されています";
    case UndoOutcome::kNotOfFolder: return "リネームしたフォルダの通常のファイルではありません";
    case UndoOutcome::kGone: return "ファイルが見つかりません";
    default: return "";
  }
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
      // The run up to the next '%' as it stands.
      const std::size_t percent = std::min(field.find('%', index), field.size());
      native_path.append(field, index, percent - index);
      index = percent - 1;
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

bool JournalBatch::Acquire(journal_native::JournalText* text) {
  if (m_failed) return false;
  if (!m_file) {
    journal_native::HeldJournal* opened = journal_native::OpenLocked(m_path);
    if (!opened) {
      m_failed = true;
      return false;
    }
    m_file = std::make_unique<JournalFile>(opened);
  }
  if (text && !journal_native::ReadAll(m_file->held(), *text)) {
    const int error = errno;
    m_file.reset();
    m_failed = true;
    errno = error;
    return false;
  }
  return true;
}

bool JournalBatch::Start() {
  const bool counted = m_origin != "undo";
  const std::size_t keep = kJournalBatches - (counted ? 1 : 0);
  for (int attempt = 0;; ++attempt) {
    journal_native::JournalText read;
    if (!Acquire(&read)) return false;
    std::string_view text = read.view;
    // Half a line (a record cut by a crash) is cut away, so that the batch
    // record begins a line.
    if (!text.empty() && text.back() != '\n') {
      const std::size_t line_feed = text.rfind('\n');
      text = text.substr(0, line_feed == std::string_view::npos ? 0 : line_feed + 1);
      if (!journal_native::Truncate(m_file->held(), text.size())) break;
    }
    const journal_records::Summary summary = journal_records::Summarize(text);
    // Cut once; a journal that cannot be cut is still appended to (it is cut
    // at the next batch), since its records are whole.
    if (attempt < 3 && summary.batches > keep) {
      const journal_native::Replaced replaced =
          journal_native::ReplaceWith(m_file->held(), m_path, CutText(journal_records::Parse(text), keep));
      if (replaced != journal_native::Replaced::kFailed) {
        m_file.reset();
        continue;
      }
    }
    const std::uint64_t id = journal_records::NextId(summary, text);
    std::string records = text.empty() ? std::string(kHeader) : std::string();
    records += journal_records::BatchRecord(id, Now(), m_origin, m_takes_back, StartFolderOf(m_path));
    if (!journal_native::Append(m_file->held(), records, true)) break;
    m_id = id;
    return true;
  }
  const int error = errno;
  m_file.reset();
  m_failed = true;
  errno = error;
  return false;
}

bool JournalBatch::Ready() {
  if (!Acquire(nullptr)) return false;
  return m_id != 0 || Start();
}

bool JournalBatch::WriteRecord(const std::string& record, bool sync) {
  if (m_failed || !m_file || journal_native::Append(m_file->held(), record, sync)) return !m_failed && m_file;
  m_failed = true;
  return false;
}

void JournalBatch::Release() { m_file.reset(); }

JournalBatch::Outcome JournalBatch::Rename(const std::string& old_path, const std::string& new_path) {
  if (old_path.empty()) {
    // No file is known by that name (the list's text names several).
    errno = ENOENT;
    return Outcome::kFailed;
  }
  return Record(old_path, new_path, m_moves + 1, [&] { return RenameWithoutReplacing(old_path, new_path); });
}

JournalBatch::Outcome JournalBatch::Record(const std::string& old_path, const std::string& new_path,
                                           std::uint64_t number, const std::function<bool()>& rename) {
  if (!Ready()) return Outcome::kNotRecorded;
  m_moves = std::max(m_moves, number);
  if (!WriteRecord(journal_records::MoveRecord(m_id, number, FullPath(old_path), FullPath(new_path),
                                               IdentityAt(old_path)),
                   true)) {
    return Outcome::kNotRecorded;
  }
  if (g_afterMoveRecord) g_afterMoveRecord();
  const bool renamed = rename();
  const int error = errno;
  // The mark need not reach the disk before the next renaming: without it,
  // the files themselves tell whether the renaming happened.
  WriteRecord(journal_records::OutcomeRecord(renamed ? "done" : "failed", m_id, number,
                                             renamed ? IdentityAt(new_path) : std::nullopt),
              false);
  errno = error;
  return renamed ? Outcome::kRenamed : Outcome::kFailed;
}

void JournalBatch::End() {
  if (m_id != 0 && Acquire(nullptr)) WriteRecord(journal_records::EndRecord(m_id), true);
  m_file.reset();
}

// ---- undo -----------------------------------------------------------------

UndoPlan PlanUndo(const std::string& journal_path) {
  std::string text;
  if (!journal_native::ReadUnlocked(journal_path, text)) {
    UndoPlan plan;
    if (errno == ELOOP) plan.refusal = UndoRefusal::kJournalIsLink;
    return plan;
  }
  const Content content = journal_records::Parse(text);
  UndoPlan plan = PlanOf(content, std::nullopt, StartFolderOf(journal_path));
  plan.unreadable_lines = content.unreadable_lines;
  return plan;
}

UndoLook::UndoLook(const UndoPlan& plan)
    : m_folder(std::make_unique<Folder>(Folder{journal_native::UndoFolder::Open(plan.folder)})),
      m_folder_path(plan.folder) {}

UndoLook::~UndoLook() = default;

UndoOutcome UndoLook::Look(const UndoItem& item, int& error) const {
  return LookAt(m_folder->native.get(), m_folder_path, item, true, error);
}

std::vector<UndoLook::Seen> UndoLook::LookAtAll(const std::vector<UndoItem>& items) const {
  std::vector<Seen> seen(items.size());
  const auto look_at = [&](std::size_t begin, std::size_t end) {
    for (std::size_t index = begin; index < end; ++index) seen[index].outcome = Look(items[index], seen[index].error);
  };
  constexpr std::size_t kItemsPerThread = 20000;
  const std::size_t threads =
      std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), items.size() / kItemsPerThread + 1});
  std::vector<std::thread> helpers;
  const std::size_t share = (items.size() + threads - 1) / threads;
  for (std::size_t thread = 1; thread < threads; ++thread) {
    helpers.emplace_back(look_at, std::min(items.size(), thread * share), std::min(items.size(), (thread + 1) * share));
  }
  look_at(0, std::min(items.size(), share));
  for (std::thread& helper : helpers) helper.join();
  return seen;
}

bool TakeBack(const std::string& journal_path, const UndoPlan& plan, const UndoReport& report) {
  if (plan.batch == 0 || plan.refusal != UndoRefusal::kNone) return true;
  JournalBatch undo(journal_path, "undo");
  undo.m_takes_back = std::to_string(plan.batch);
  UndoPlan current;
  {
    journal_native::JournalText text;
    if (!undo.Acquire(&text)) return false;
    // The journal as it is now, locked: what another program took back
    // meanwhile is not taken back twice.
    current = PlanOf(journal_records::Parse(text.view), plan.batch, StartFolderOf(journal_path));
  }
  if (current.refusal != UndoRefusal::kNone) return true;
  const std::unique_ptr<journal_native::UndoFolder> folder = journal_native::UndoFolder::Open(current.folder);
  const ReleaseJournal release = [&undo] { undo.Release(); };
  for (const UndoItem& item : current.items) {
    int error = 0;
    UndoOutcome outcome = LookAt(folder.get(), current.folder, item, false, error);
    if (outcome == UndoOutcome::kRenamed) {
      const auto rename = [&] { return folder->MoveWithoutReplacing(NameOf(item.new_path), NameOf(item.old_path)); };
      switch (undo.Record(item.new_path, item.old_path, item.number, rename)) {
        case JournalBatch::Outcome::kRenamed: break;
        case JournalBatch::Outcome::kFailed:
          outcome = UndoOutcome::kFailed;
          error = errno;
          break;
        case JournalBatch::Outcome::kNotRecorded:
        default: outcome = UndoOutcome::kNotRecorded; break;
      }
    } else if (!undo.Ready() ||
               !undo.WriteRecord(journal_records::OutcomeRecord("skipped", undo.m_id, item.number), false)) {
      outcome = UndoOutcome::kNotRecorded;
    }
    if (outcome == UndoOutcome::kNotRecorded) {
      report(item, outcome, 0, release);
      return false;
    }
    // Stopped: the rest stays for the next undo.
    if (!report(item, outcome, error, release)) return true;
  }
  undo.End();
  return !undo.m_failed;
}

std::vector<TakenBackFile> TakenBackFiles(const std::string& journal_path) {
  std::string text;
  if (!journal_native::ReadUnlocked(journal_path, text)) return {};
  std::vector<TakenBackFile> files;
  for (const Batch& batch : journal_records::Parse(text).batches) {
    if (batch.origin != "undo") continue;
    for (const Move& move : batch.moves) {
      if (move.new_path.empty() || !HappenedAsFarAsSeen(move)) continue;
      TakenBackFile file;
      file.path = move.new_path;
      const std::optional<FileIdentity>& identity = move.after ? move.after : move.before;
      if (identity) {
        file.identified = true;
        file.identity = *identity;
      }
      files.push_back(std::move(file));
    }
  }
  return files;
}

void SetAfterMoveRecordHookForTesting(std::function<void()> hook) { g_afterMoveRecord = std::move(hook); }

}  // namespace files
