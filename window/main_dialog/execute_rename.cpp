// Rename execution in the window: button 1005 renames each selected document
// (or, after a question, every document) from its current name (column 1) to
// its new name (column 0), then rebuilds the list from the folder. Before the
// first renaming, the new names of the batch are looked at together: names
// two rows share, names already taken in the folder and names the file
// system cannot hold are listed in one question, and the others are renamed
// only after Yes. Every renaming is written to the journal before it happens
// (undo_rename.cpp takes it back). A long run goes on behind the
// progress window, whose キャンセル stops it before the next file.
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
#include "jobs/rename_batch.h"
#include "journal/journal.h"
#include "window/main_dialog/rename_list.h"

namespace {

// The names of the question's list that it shows at most.
constexpr std::size_t kListedProblems = 10;

struct RenameRow {
  int item;
  CString typed;          // column 0 as the user left it
  bool name_changed;      // the name tried is not what column 0 shows
  CString current_path;
  CString new_path;
};

// A row of the list as the batch takes it: its paths as the window builds
// them ("%s\\%s" of the folder's text and the name).
jobs::RenameRow BatchRow(const CString& folder, const CString& current_name, std::string new_name) {
  jobs::RenameRow row;
  row.current_cp932 = current_name.str();
  // The current name reaches the listed entry itself.
  row.current_path = files::NativePath(JoinPath(folder, current_name).view());
  const CString new_path = JoinPath(folder, new_name.c_str());
  // In the new name a backslash is a separator, as the user typed it.
  row.new_path = files::NativePathForNewName(new_path.view());
  row.representable = files::IsExactCp932(new_path.view());
  row.new_cp932 = std::move(new_name);
  return row;
}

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
std::string ProblemQuestion(const std::vector<jobs::RenameRow>& rows, const std::vector<files::NameProblem>& problems) {
  const std::size_t count = files::CountProblems(problems);
  std::string text = encoding::Sjis(files::NameProblemsHeadlineUtf8(count)) + "\n";
  std::size_t listed = 0;
  for (std::size_t index = 0; index < rows.size() && listed < kListedProblems; ++index) {
    if (problems[index] == files::NameProblem::kNone) continue;
    text += Shown(rows[index].current_cp932) + encoding::Sjis(" → ") + Shown(rows[index].new_cp932) + " (" +
            encoding::Sjis(files::NameProblemTextUtf8(problems[index])) + ")\n";
    ++listed;
  }
  if (count > listed) text += encoding::Sjis("ほか " + std::to_string(count - listed) + " 件\n");
  return text + encoding::Sjis("重複しないものだけリネームしますか？");
}

}  // namespace

void CRenameDlg::OnExecuteRename() {
  UINT run_set = LVNI_SELECTED;
  if (m_renameList.GetNextItem(-1, LVNI_SELECTED) == -1) {
    const int answer = ShowMessage(encoding::Sjis("全てのファイルをリネームします。\nよろしいですか？").c_str(),
                                   encoding::Sjis("確認").c_str(), MB_YESNO);
    if (answer == IDNO) return;
    run_set = LVNI_ALL;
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
    std::string new_name = jobs::NewNameAsTried(row.typed.str(), native_folder, &row.name_changed);
    const CString current_name = ReadListName(m_renameList, item, kCurrentNameColumn);
    row.current_path = JoinPath(m_targetFolder, current_name);
    row.new_path = JoinPath(m_targetFolder, new_name.c_str());
    batch_rows.push_back(BatchRow(m_targetFolder, current_name, std::move(new_name)));
    rows.push_back(std::move(row));
  }

  // Names that would fail for certain are asked about once, before anything
  // is renamed; the rows flagged keep their files and what column 0 shows.
  const std::vector<files::NameProblem> problems = jobs::CheckBatch(batch_rows, native_folder);
  if (files::CountProblems(problems) > 0 &&
      ShowMessage(ProblemQuestion(batch_rows, problems).c_str(), encoding::Sjis("確認").c_str(), MB_YESNO) == IDNO) {
    return;
  }

  // Every document of the list, for the texts that other entries show.
  std::vector<jobs::RenameRow> listed;
  for (int item = 0; item < m_renameList.GetItemCount(); ++item) {
    const CString name = ReadListName(m_renameList, item, kCurrentNameColumn);
    listed.push_back(BatchRow(m_targetFolder, name, name.str()));
  }
  jobs::RenameBatch journal(RenameJournalPath(), "window", listed);
  bool journal_failed = false;
  bool renamed_any = false;
  {
    app::CommandProgress progress(*this, encoding::Sjis("リネームしています"),
                                  rows.size() - files::CountProblems(problems));
    jobs::BatchHooks hooks;
    hooks.cancelled = [&] { return progress.Cancelled(); };
    hooks.before_row = [&](std::size_t index) {
      const RenameRow& row = rows[index];
      if (row.name_changed) m_renameList.SetItemText(row.item, kNewNameColumn, batch_rows[index].new_cp932.c_str());
    };
    // Never replaces an existing file: a name taken since the look above
    // fails, and the document keeps its current name.
    hooks.after_row = [&](std::size_t index, const jobs::RowOutcome& outcome) {
      const RenameRow& row = rows[index];
      const bool same_name = batch_rows[index].OwnName();
      if (outcome.outcome == jobs::RenameOutcome::kNotRecorded) {
        // No renaming without its record: the batch stops here.
        journal_failed = true;
        ShowMessage(encoding::Utf8ToCp932(files::JournalFailureTextUtf8(RenameJournalPath())).text.c_str(), "Error",
                    MB_OK);
        return;
      }
      if (outcome.outcome == jobs::RenameOutcome::kRenamed) {
        renamed_any = renamed_any || !same_name;
      } else {
        m_renameList.EnsureVisible(row.item, FALSE);
        // Other programs may write to the journal while the box waits.
        journal.Release();
        ShowMessage(files::RenameFailureTextCp932(row.current_path.view(), row.new_path.view()), "Error", MB_OK);
      }
      progress.Step();
    };
    jobs::RunRenameBatch(journal, batch_rows, problems, hooks);
  }
  journal.End();
  // A journal that could not be written at all leaves the list as it was.
  if (journal_failed && !renamed_any) return;

  OnRefreshList();
  // The flagged rows are still there under their names; their new names
  // wait in column 0 to be mended.
  std::map<std::string, const RenameRow*> flagged;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (problems[index] != files::NameProblem::kNone) flagged[batch_rows[index].current_cp932] = &rows[index];
  }
  if (flagged.empty()) return;
  for (int item = 0; item < m_renameList.GetItemCount(); ++item) {
    const auto row = flagged.find(ReadListName(m_renameList, item, kCurrentNameColumn).str());
    if (row != flagged.end()) m_renameList.SetItemText(item, kNewNameColumn, row->second->typed);
  }
}
