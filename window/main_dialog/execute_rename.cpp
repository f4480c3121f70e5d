// Rename execution in the window: button 1005 renames each selected document
// (or, after a question, every document) from its current name (column 1) to
// its new name (column 0), then rebuilds the list from the folder. Before the
// first renaming, the new names of the batch are looked at together: names
// two rows share, names already taken in the folder and names the file
// system cannot hold are listed in one question, and the others are renamed
// only after Yes. Every renaming is written to the journal before it happens
// (undo_rename.cpp takes it back). A long run goes on behind the
// progress window, whose キャンセル stops it before the next file. Afterwards
// every row that kept its file shows its proposed name again, and the status
// line says how many files were renamed.
#include <map>
#include <string>
#include <vector>

#include "window/long_commands/command_progress.h"
#include "window/desktop/desktop.h"
#include "window/desktop/paths.h"
#include "window/main_dialog/rename_dlg.h"
#include "encoding/cp932.h"
#include "files/file_system.h"
#include "files/rename_file.h"
#include "files/system_error_text.h"
#include "jobs/rename_batch.h"
#include "journal/journal.h"
#include "window/main_dialog/rename_list.h"
#include "texts/texts.h"
#include "texts/window_texts.h"

namespace {

// The names of the question's list that it shows at most.
constexpr std::size_t kListedProblems = 10;

struct RenameRow {
  int item;
  CString typed;          // column 0 as the user left it
  std::string new_name;   // ".pdf" added and fitted
  bool name_changed;      // new_name is not what column 0 shows
  CString current_name;
  CString current_path;
  CString new_path;
  std::string current_native;
};

// A name in the question: its control bytes (a line break among them) as
// '?', so that every row stays one line.
std::string Shown(std::string_view cp932) {
  std::string shown;
  for (std::size_t index = 0; index < cp932.size(); ++index) {
    const unsigned char byte = static_cast<unsigned char>(cp932[index]);
    if (encoding::IsDoubleByteFirstByte(byte) && index + 1 < cp932.size()) {
      shown += cp932.substr(index, 2);
      ++index;
    } else {
      shown += byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
    }
  }
  return shown;
}

// "N 件の新しい名前が重複しているか、既に使われています。", then one line per
// flagged row, "CURRENT → NEW (REASON)", for the first ten, "ほか M 件" for
// the rest, and the question.
std::string ProblemQuestion(const std::vector<RenameRow>& rows, const std::vector<files::NameProblem>& problems) {
  const std::size_t count = files::CountProblems(problems);
  std::string text = encoding::Sjis(files::NameProblemsHeadlineUtf8(count)) + "\n";
  std::size_t listed = 0;
  for (std::size_t index = 0; index < rows.size() && listed < kListedProblems; ++index) {
    if (problems[index] == files::NameProblem::kNone) continue;
    text += Shown(rows[index].current_name.view()) + encoding::Sjis(" → ") + Shown(rows[index].new_name) + " (" +
            encoding::Sjis(files::NameProblemTextUtf8(problems[index])) + ")\n";
    ++listed;
  }
  if (count > listed) text += texts::MoreDocumentsSjis(count - listed) + "\n";
  return text + texts::RenameUnproblematicQuestion().Sjis();
}

#ifdef _WIN32
constexpr char kShownSeparator = '\\';
#else
constexpr char kShownSeparator = '/';
#endif

// A path of the batch as a failure names it: the folder, the platform's own
// separator and the name. In a new name a backslash is a separator (a byte
// of a double-byte character is not), shown as the platform's.
std::string ShownPath(const CString& folder, std::string_view cp932_name, bool new_name) {
  std::string path = folder.str() + kShownSeparator;
  for (std::size_t index = 0; index < cp932_name.size(); ++index) {
    const char byte = cp932_name[index];
    if (encoding::IsDoubleByteFirstByte(static_cast<unsigned char>(byte)) && index + 1 < cp932_name.size()) {
      path += cp932_name.substr(index, 2);
      ++index;
    } else {
      path += new_name && byte == '\\' ? kShownSeparator : byte;
    }
  }
  return path;
}

// "旧:OLD\n新:NEW\nのリネームに失敗しました。 (REASON)", as the command line says it.
std::string FailureText(const CString& folder, const RenameRow& row, int error) {
  return files::RenameFailureTextCp932(ShownPath(folder, row.current_name.view(), false),
                                       ShownPath(folder, row.new_name, true)) +
         " (" + encoding::Utf8ToCp932(files::SystemErrorText(error)).text + ")";
}

// A row as the batch takes it. In the new name a backslash is a separator,
// as the user typed it.
jobs::RenameRow BatchRow(const RenameRow& row) {
  return jobs::RenameRow{row.current_name.str(), row.current_native, row.new_name,
                         files::NativePathForNewName(row.new_path.view()), files::IsExactCp932(row.new_path.view())};
}

// A document of the list, keeping its name, for the texts that other
// entries show.
jobs::RenameRow ListedRow(const CString& folder, const CString& name) {
  const std::string native = files::NativePath(JoinPath(folder, name).view());
  return jobs::RenameRow{name.str(), native, name.str(), native, true};
}

}  // namespace

void CRenameDlg::OnExecuteRename() {
  UINT run_set = LVNI_SELECTED;
  if (m_renameList.GetNextItem(-1, LVNI_SELECTED) == -1) {
    const int answer = ShowMessage(texts::RenameAllQuestion().Sjis().c_str(),
                                   texts::Confirm().Sjis().c_str(), MB_YESNO);
    if (answer == IDNO) return;
    run_set = LVNI_ALL;
  }

  // The proposed names of the rows outside the batch, by current name: they
  // are shown again after the list is rebuilt.
  std::map<std::string, CString> kept;
  for (int item = 0; item < m_renameList.GetItemCount(); ++item) {
    if (run_set == LVNI_SELECTED && m_renameList.GetItemState(item, LVIS_SELECTED) == 0) {
      kept[ReadListName(m_renameList, item, kCurrentNameColumn).str()] = ReadListName(m_renameList, item, kNewNameColumn);
    }
  }

  // The batch as it will be tried.
  const std::string native_folder = files::NativePathForNewName(m_targetFolder.view());
  std::vector<RenameRow> rows;
  std::vector<jobs::RenameRow> batch_rows;
  for (int item = m_renameList.GetNextItem(-1, run_set); item != -1; item = m_renameList.GetNextItem(item, run_set)) {
    RenameRow row;
    row.item = item;
    row.typed = ReadListName(m_renameList, item, kNewNameColumn);
    // A name longer than the file system takes would always fail: it is cut
    // before its extension, and the list shows what was tried.
    row.new_name = jobs::NewNameAsTried(row.typed.str(), native_folder, &row.name_changed);
    row.current_name = ReadListName(m_renameList, item, kCurrentNameColumn);
    row.current_path = JoinPath(m_targetFolder, row.current_name);
    row.new_path = JoinPath(m_targetFolder, row.new_name.c_str());
    // The current name reaches the listed entry itself.
    row.current_native = files::NativePath(row.current_path.view());
    batch_rows.push_back(BatchRow(row));
    rows.push_back(std::move(row));
  }

  // Names that would fail for certain are asked about once, before anything
  // is renamed; the rows flagged keep their files and what column 0 shows.
  const std::vector<files::NameProblem> problems = jobs::CheckBatch(batch_rows, native_folder);
  if (files::CountProblems(problems) > 0 &&
      ShowMessage(ProblemQuestion(rows, problems).c_str(), texts::Confirm().Sjis().c_str(), MB_YESNO) == IDNO) {
    return;
  }

  std::vector<jobs::RenameRow> listed;
  for (int item = 0; item < m_renameList.GetItemCount(); ++item) {
    listed.push_back(ListedRow(m_targetFolder, ReadListName(m_renameList, item, kCurrentNameColumn)));
  }
  jobs::RenameBatch journal(RenameJournalPath(), "window", listed);
  bool journal_failed = false;
  bool renamed_any = false;
  std::size_t renamed_count = 0;
  std::size_t failed_count = 0;
  std::size_t tried = 0;
  const std::size_t to_try = rows.size() - files::CountProblems(problems);
  bool cancelled = false;
  std::vector<bool> reached(rows.size(), false);
  {
    app::CommandProgress progress(*this, texts::Renaming().Sjis(), to_try);
    jobs::BatchHooks hooks;
    hooks.cancelled = [&] { return progress.Cancelled(); };
    // Kept for mending.
    hooks.passed_over = [&](std::size_t index) { kept[rows[index].current_name.str()] = rows[index].typed; };
    hooks.before_row = [&](std::size_t index) {
      const RenameRow& row = rows[index];
      reached[index] = true;
      if (row.name_changed) m_renameList.SetItemText(row.item, kNewNameColumn, row.new_name.c_str());
    };
    // Never replaces an existing file: a name taken since the look above
    // fails, and the document keeps its current name; so does a name that
    // another entry shows (jobs::RenameBatch).
    hooks.after_row = [&](std::size_t index, const jobs::RowOutcome& outcome) {
      const RenameRow& row = rows[index];
      const bool same_name = batch_rows[index].OwnName();
      if (outcome.outcome == jobs::RenameOutcome::kNotRecorded) {
        // No renaming without its record: the batch stops here.
        journal_failed = true;
        kept[row.current_name.str()] = row.typed;
        ShowMessage(encoding::Utf8ToCp932(files::JournalFailureTextUtf8(RenameJournalPath())).text.c_str(), "Error",
                    MB_OK);
        return;
      }
      ++tried;
      if (outcome.outcome == jobs::RenameOutcome::kRenamed) {
        renamed_any = renamed_any || !same_name;
        if (!same_name) ++renamed_count;
      } else {
        ++failed_count;
        kept[row.current_name.str()] = row.typed;
        m_renameList.EnsureVisible(row.item, FALSE);
        // Other programs may write to the journal while the box waits.
        journal.Release();
        ShowMessage(FailureText(m_targetFolder, row, outcome.error), "Error", MB_OK);
      }
      progress.Step();
    };
    jobs::RunRenameBatch(journal, batch_rows, problems, hooks);
    cancelled = progress.Cancelled() && tried < to_try;
  }
  journal.End();
  // A journal that could not be written at all leaves the list as it was.
  if (journal_failed && !renamed_any) return;

  OnRefreshList();
  // The rows that kept their files (outside the batch, flagged, failed or
  // not reached) are still there under their names; their proposed names
  // wait in column 0, to be mended or renamed later. No renamed file can
  // have taken such a name: renaming never replaces.
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (!reached[index]) kept.emplace(rows[index].current_name.str(), rows[index].typed);
  }
  for (int item = 0; item < m_renameList.GetItemCount(); ++item) {
    const auto row = kept.find(ReadListName(m_renameList, item, kCurrentNameColumn).str());
    if (row != kept.end()) m_renameList.SetItemText(item, kNewNameColumn, row->second);
  }
  SetStatus(cancelled ? texts::CancelledRenamingStatus(tried, to_try, renamed_count, failed_count)
                      : texts::RenamedStatus(renamed_count, failed_count));
}
