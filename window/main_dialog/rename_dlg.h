// CRenameDlg: kestrune's main window (dialog 102) and every command of it.
//
// This folder is its home: rename_dlg.cpp holds start-up, the settings and
// the device list; rename_list.cpp the target folder and the list's keys and
// clicks; each other command has a file of its own (generate_names.cpp,
// execute_rename.cpp, undo_rename.cpp, make_searchable.cpp,
// full_text_search.cpp, view_text.cpp, edit_rules.cpp). What the window holds between commands is its members.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "extract/extract.h"
#include "settings/settings.h"
#include "rules/rule_table.h"
#include "ui/dialog.h"
#include "window/main_dialog/search_word.h"

class CRenameDlg : public CDialog {
 public:
  explicit CRenameDlg(CDialog* parent = nullptr);

  CComboBox m_deviceCombo;
  CListCtrl m_renameList;
  CString m_targetFolder;
  BOOL m_addNewline;
  HICON m_hIcon;
  // The TIMEOUT setting; none when the settings file had no such key, and
  // then none is written back.
  std::optional<std::uint32_t> m_timeoutSeconds;
  // DOCUMENT_TIMEOUT, the same way.
  std::optional<std::uint32_t> m_documentTimeoutSeconds;
  // The folder of kestrune.ini, kestrune.csv, kestrune_temp.txt and the
  // journal: the current directory when the window initialised, at most 259
  // bytes. Empty before that.
  CString m_programDir;
  // The device profile in force: the device list's row, or the SCANNER
  // setting.
  int m_deviceProfile = 0;
  // The BUFFER setting: the capacity of a document's text.
  std::uint32_t m_textBufferSize = settings::kDefaultBuffer;
  // The full-text search's word and its last hit, kept from one search to
  // the next.
  SearchWord m_search;
  // The folder written back as TARGET_FOLDER: the target folder when it was
  // last found, else the one the settings file held. A typed folder that is
  // not there is never written.
  CString m_folderToSave;
  // The client size of WINDOW_WIDTH and WINDOW_HEIGHT: the settings file's,
  // or the one the user gave the window; none (and no such keys written)
  // otherwise.
  std::optional<SIZE> m_windowSize;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  const MessageMap* GetMessageMap() const override;

  // Start-up and the main window.
  void OnPaint();
  HICON OnQueryDragIcon();
  void OnDestroy();
  void OnDeviceChange();
  void OnNewlineToggle();
  // The user changed the window's size.
  void OnSize();
  // The status line at the foot of the window (CP932).
  void SetStatus(const std::string& text);
  CString StatusText() const;

  // The target folder and the rename list.
  void OnSelectFolder();
  void OnFolderChange();
  // The list rebuilt from the target folder (after a command, at start).
  void OnRefreshList();
  // F5 and the refresh button: the same, after the question about
  // proposed names.
  void OnRefreshRequest();
  // Rows whose column 0 is not their current name: names not renamed yet.
  int ProposedNameCount() const;
  // Before the user's action drops them: true when there are none, or the
  // user answered はい to the question with their count.
  bool MayDropProposedNames();
  // The list rebuilt from the target folder; `tell_unreadable`: a message
  // when the folder is there but cannot be read (not while it is typed).
  void RefreshList(bool tell_unreadable);
  void OnListEndLabelEdit(NMHDR* header, LRESULT* result);
  void OnListKeyDown(NMHDR* header, LRESULT* result);
  void OnListDblClk(NMHDR* header, LRESULT* result);

  // The extraction options in force: device row, line breaks, capacity and
  // time bound. The long commands take them once, at their start.
  extract::ExtractOptions ExtractionOptions() const;

  // Rename rules.
  // Reads the rename rule file "kestrune.csv" of the program folder, once
  // per name generation: opens it, reads it whole, closes it and parses it
  // (rules::ParseRuleFile: text-mode line ends, 254-byte pieces, at most 64
  // rules of 63-byte fields; a file saved as UTF-8 is converted first, see
  // rules::RuleFileTextAsCp932). A file of more than 64 rules shows
  // rules::TooManyRulesMessage() with caption "確認" once, and the first 64
  // are used.
  //
  // When the file cannot be opened it shows "リネーム条件設定ファイル
  // kestrune.csv が見つかりません。..." naming the folder it is looked for in
  // (rules::MissingRuleFileMessage) with caption "確認" and an OK button and
  // gives nothing. A read error
  // part-way counts as the end of the file: the rules read until then are
  // kept.
  std::optional<rules::RuleTable> ReadRuleFile() const;
  void OnGenerateNames();
  void OnExecuteRename();
  // Takes back the newest batch of renamings in the journal.
  void OnUndoRename();
  // The native path of the window's rename journal: kestrune_history.txt in
  // the program folder, beside kestrune.ini.
  std::string RenameJournalPath() const;
  // [ 文字情報の埋め込み ]: the selected documents (or, after a question, all
  // of them) made searchable in place, recorded in the journal so that
  // [ 元に戻す ] puts the originals back (make_searchable.cpp).
  void OnMakeSearchable();

  // Text tools.
  void OnViewText();
  void OnFullTextSearch();
  void FindNext();
  void OnEditRules();

 private:
  void ReadSettings();
  void WriteSettings();
};
