// The rename journal: the batches and the cut. The records are read and
// written in journal/journal_records.cpp, the undo is in journal/undo.cpp;
// the file's lock and its way to the disk are per platform
// (journal_posix.cpp, journal_windows.cpp).
#include "journal/journal.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>

#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/file_system_native.h"
#include "journal/journal_native.h"
#include "journal/journal_paths.h"
#include "journal/journal_records.h"
#include "files/rename_file.h"
#include "files/rename_file_native.h"
#include "texts/engine_texts.h"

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

namespace {

using journal_records::Content;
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

std::optional<FileIdentity> IdentityAt(const std::string& path) {
  FileIdentity identity;
  if (!journal_native::IdentityOf(path, identity)) return std::nullopt;
  return identity;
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

}  // namespace

namespace journal_paths {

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

}  // namespace journal_paths

using journal_paths::FullPath;
using journal_paths::StartFolderOf;

std::string JournalFailureTextUtf8(const std::string& journal_path) {
  if (journal_native::IsLink(journal_path)) {
    return texts::JournalIsALink().Utf8({FullPath(journal_path)});
  }
  return texts::JournalNotWritable().Utf8({FullPath(journal_path)});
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
                                           std::uint64_t number, const std::function<bool()>& rename,
                                           const std::optional<WrittenContent>& written) {
  if (!Ready()) return Outcome::kNotRecorded;
  m_moves = std::max(m_moves, number);
  // The content goes with its move, in one write: both or neither.
  std::string records =
      journal_records::MoveRecord(m_id, number, FullPath(old_path), FullPath(new_path), IdentityAt(old_path));
  if (written) records += journal_records::ContentRecord(m_id, number, *written);
  if (!WriteRecord(records, true)) {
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

void SetAfterMoveRecordHookForTesting(std::function<void()> hook) { g_afterMoveRecord = std::move(hook); }

}  // namespace files
