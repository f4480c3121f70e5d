// The undo of the rename journal: what the next undo would take back, the
// look at its files, and the taking back, recorded as a batch of its own.
#include "journal/undo.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <thread>

#include "files/file_system_native.h"
#include "files/rename_file_native.h"
#include "journal/journal_native.h"
#include "journal/journal_paths.h"
#include "journal/journal_records.h"
#include "texts/engine_texts.h"

namespace files {

// Keeps the folder handle behind a pointer, so that the header needs nothing of journal_native.
// The handle inside may be null, which LookAt answers with kNotOfFolder.
struct UndoLook::Folder {
  std::unique_ptr<journal_native::UndoFolder> native;
};

namespace {

using journal_paths::FolderOf;
using journal_paths::FullPath;
using journal_paths::NameOf;
using journal_paths::StartFolderOf;
using journal_records::Batch;
using journal_records::Content;
using journal_records::Move;
using journal_records::MoveState;
using journal_records::StartFolder;

// A move without its outcome: the program ended between the record and the
// renaming, or between the renaming and the mark.
bool HappenedAsFarAsSeen(const Move& move) {
  // A recorded outcome settles it; the files are asked only about a pending move.
  if (move.state != MoveState::kPending) return move.state == MoveState::kDone;
  // Both halves are needed: with both names present, or neither, the move counts as not happened.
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
    // The link is the batch's position in `content.batches`, not its id, so `index` must come from
    // the same parsed content.
    if (undo.origin != "undo" || undo.takes_back_index != index) continue;
    // An ended undo closes the whole batch, including files it could not put back. One that broke
    // off only takes out the moves it dealt with.
    if (undo.ended) return {};
    for (const Move& move : undo.moves) {
      // An undo records each move under the number of the renaming it reverses, so these numbers
      // can be compared with those of `batch.moves`.
      if (HandledByUndo(move)) handled.insert(move.number);
    }
  }
  std::vector<UndoItem> items;
  // Backwards, because renamings can build on each other: after a to b and then b to c, c must
  // return to b before b can return to a.
  for (auto move = batch.moves.rbegin(); move != batch.moves.rend(); ++move) {
    if (handled.count(move->number) > 0 || !HappenedAsFarAsSeen(*move)) continue;
    UndoItem item;
    item.number = move->number;
    item.new_path = move->new_path;
    item.old_path = move->old_path;
    // The identity after the renaming is the better match for the file as it is now. The one from
    // before stands in when no later one was recorded, as can happen with a pending move.
    const std::optional<FileIdentity>& identity = move->after ? move->after : move->before;
    if (identity) {
      item.identified = true;
      item.identity = *identity;
    }
    item.written = move->written;
    items.push_back(std::move(item));
  }
  // Already in order when the batch numbered its moves as it wrote them.
  const auto later_first = [](const UndoItem& a, const UndoItem& b) { return a.number > b.number; };
  // Sorting is skipped in the usual case. The sort is stable, so moves with equal numbers keep
  // their last-written-first order.
  if (!std::is_sorted(items.begin(), items.end(), later_first)) std::stable_sort(items.begin(), items.end(), later_first);
  return items;
}

// Path, device and inode must all agree. When the batch names its start folder but the present one
// could not be found, the answer is no.
bool WrittenHere(const Batch& batch, const std::optional<StartFolder>& here) {
  if (!batch.start) return true;  // a journal of an earlier version
  return here && here->path == batch.start->path && here->device == batch.start->device &&
         here->inode == batch.start->inode;
}

// Finds the newest batch with something left to take back, or only the batch `only_batch` when
// that is given. An empty plan, with batch 0, means there is none.
UndoPlan PlanOf(const Content& content, std::optional<std::uint64_t> only_batch,
                const std::optional<StartFolder>& here) {
  // The test comes before the decrement, so the body sees size - 1 down to 0 and an empty list
  // does not wrap around.
  for (std::size_t index = content.batches.size(); index-- > 0;) {
    const Batch& batch = content.batches[index];
    if (batch.origin == "undo") continue;
    if (only_batch && batch.id != *only_batch) continue;
    std::vector<UndoItem> items = ItemsToTakeBack(content, index);
    if (items.empty()) continue;
    UndoPlan plan;
    plan.batch = batch.id;
    plan.origin = batch.origin;
    // `front()` is valid here: there are items, so the batch has moves. LookAt later turns away
    // items that lie outside this one folder.
    plan.folder = FolderOf(batch.moves.front().old_path);
    if (WrittenHere(batch, here)) {
      plan.items = std::move(items);
    } else {
      // The search stops here and does not go on to an older batch; the caller gets the batch's id
      // and folder, but no items.
      plan.refusal = UndoRefusal::kWrittenElsewhere;
    }
    return plan;
  }
  return UndoPlan{};
}

bool IsPlainName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// What taking back `item` of a batch that renamed in `folder` meets now.
UndoOutcome LookAt(const journal_native::UndoFolder* native, const std::string& folder, const UndoItem& item,
                   bool old_name_too, int& error) {
  error = 0;
  // The name must begin exactly where the folder ends. With folder /a/, the path /a/b/c.pdf fails,
  // since its name starts at 5 and not at 3.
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
  // An item without a recorded identity passes on its name alone.
  if (item.identified && !(now == item.identity)) return UndoOutcome::kChanged;
  FileIdentity ignored;
  // Any kind of entry under the old name blocks the way back. The dry run asks for this look;
  // TakeBack leaves it out, because its move itself refuses to replace a file.
  if (old_name_too && native->Look(old_name, ignored) != journal_native::UndoFolder::Entry::kMissing) {
    error = EEXIST;
    return UndoOutcome::kFailed;
  }
  return UndoOutcome::kRenamed;
}

}  // namespace

std::string WrittenElsewhereTextUtf8(const std::string& journal_path) {
  return texts::JournalWrittenElsewhere().Utf8({FullPath(journal_path)});
}

std::string UnreadableLineTextUtf8(const std::string& journal_path, std::uint64_t line) {
  return texts::JournalLineUnreadable().Utf8({FullPath(journal_path), std::to_string(line)});
}

const char* UndoOutcomeReasonUtf8(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::kChanged: return texts::ChangedSinceRenaming().Utf8().c_str();
    case UndoOutcome::kNotOfFolder: return texts::NotAFileOfTheFolder().Utf8().c_str();
    case UndoOutcome::kGone: return texts::FileMissing().Utf8().c_str();
    default: return "";
  }
}

// ---- undo -----------------------------------------------------------------

UndoPlan PlanUndo(const std::string& journal_path) {
  std::string text;
  // This read takes no lock, so the plan is only a snapshot; TakeBack plans again under the lock.
  // A failed read gives batch 0, and only a link is reported as a refusal.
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

// Defined here because the unique_ptr can delete Folder only where that type is complete.
UndoLook::~UndoLook() = default;

UndoOutcome UndoLook::Look(const UndoItem& item, int& error) const {
  return LookAt(m_folder->native.get(), m_folder_path, item, true, error);
}

// The result has its full size before any thread starts, and each thread writes only its own range
// of elements, so no lock is needed.
std::vector<UndoLook::Seen> UndoLook::LookAtAll(const std::vector<UndoItem>& items) const {
  std::vector<Seen> seen(items.size());
  const auto look_at = [&](std::size_t begin, std::size_t end) {
    for (std::size_t index = begin; index < end; ++index) seen[index].outcome = Look(items[index], seen[index].error);
  };
  constexpr std::size_t kItemsPerThread = 20000;
  // One thread per started 20000 items, at most 4 and no more than the processor count, which may
  // be reported as 0. With 50000 items and enough processors that is 50000 / 20000 + 1 = 3
  // threads, with a share of 16667 each, rounded up.
  const std::size_t threads =
      std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), items.size() / kItemsPerThread + 1});
  std::vector<std::thread> helpers;
  const std::size_t share = (items.size() + threads - 1) / threads;
  for (std::size_t thread = 1; thread < threads; ++thread) {
    // Rounding up can carry a range past the end, hence the limits: with 50000 items the third
    // range would end at 50001.
    helpers.emplace_back(look_at, std::min(items.size(), thread * share), std::min(items.size(), (thread + 1) * share));
  }
  look_at(0, std::min(items.size(), share));
  // The helpers use `seen`, `items` and `look_at` by reference, so they must finish before this
  // function returns.
  for (std::thread& helper : helpers) helper.join();
  return seen;
}

// Plans the batch again under the lock, then for each item looks, renames through the journal and
// reports. Having nothing to do, or a refused plan, counts as success; false stands for trouble
// with the journal.
bool TakeBack(const std::string& journal_path, const UndoPlan& plan, const UndoReport& report,
              const WrittenCopyReport& copies) {
  if (plan.batch == 0 || plan.refusal != UndoRefusal::kNone) return true;
  JournalBatch undo(journal_path, "undo");
  // Ties this undo to its batch, which is how ItemsToTakeBack later finds what has been dealt
  // with.
  undo.m_takes_back = std::to_string(plan.batch);
  // Declared outside the block because it outlives the journal text; its items hold strings of
  // their own.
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
  // kestrune's own copies taken back, each removed once its document's
  // original is back under the name the copy had: until then the copy may
  // be the one file left of its document.
  std::vector<const UndoItem*> written_copies;
  std::set<std::string> back;  // where the files taken back went
  const auto remove_copies = [&] {
    if (!folder) return;
    for (const UndoItem* copy : written_copies) {
      // Say d.pdf was moved to o.pdf and the copy t.pdf was then renamed to d.pdf. The undo moves
      // the copy to t.pdf and then o.pdf to d.pdf; only with d.pdf in `back` may t.pdf go.
      if (back.count(copy->new_path) == 0) continue;
      const bool removed = folder->RemoveIfHolds(NameOf(copy->old_path), *copy->written);
      if (copies) copies(copy->old_path, removed);
    }
  };
  for (const UndoItem& item : current.items) {
    int error = 0;
    UndoOutcome outcome = LookAt(folder.get(), current.folder, item, false, error);
    if (outcome == UndoOutcome::kRenamed) {
      // `folder` is not null here, since LookAt gives kRenamed only with an open folder.
      const auto rename = [&] { return folder->MoveWithoutReplacing(NameOf(item.new_path), NameOf(item.old_path)); };
      switch (undo.Record(item.new_path, item.old_path, item.number, rename)) {
        case JournalBatch::Outcome::kRenamed: break;
        case JournalBatch::Outcome::kFailed:
          outcome = UndoOutcome::kFailed;
          // Taken at once, before another call can overwrite errno.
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
      // Leaves without End, so the undo batch stays open and the next undo can take up the rest.
      // Written copies are kept as well.
      return false;
    }
    if (outcome == UndoOutcome::kRenamed) {
      back.insert(item.old_path);
      if (item.written) written_copies.push_back(&item);
    }
    // Stopped: the rest stays for the next undo.
    if (!report(item, outcome, error, release)) {
      // There is no End here either, but copies whose originals are already back are still
      // removed.
      remove_copies();
      return true;
    }
  }
  // Reached only after every item was dealt with. From this record on, the batch counts as taken
  // back, even where files failed.
  undo.End();
  remove_copies();
  // Also catches a failure while writing the end, when the files themselves may already be back.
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
      // An undo records its moves in its own direction, so its new path is the name the file had
      // before the batch.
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

}  // namespace files
