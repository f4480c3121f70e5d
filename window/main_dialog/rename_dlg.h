// CRenameDlg: kestrune's main window (dialog 102) and every command of it.
//
// The handlers live beside the subsystem they belong to: this folder holds
// start-up, settings and the device list; list/ the target folder and the
// rename list; rules/ name generation and renaming; tools/ the text viewer,
// the full-text search and rule editing; app/document.cpp the loading and
// extraction of one document.
#pragma once

#include <cstdint>
#include <optional>

#include "extract/extract.h"
#include "ui/dialog.h"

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

  // The target folder and the rename list.
  void OnSelectFolder();
  void OnFolderChange();
  void OnRefreshList();
  void OnListEndLabelEdit(NMHDR* header, LRESULT* result);
  void OnListKeyDown(NMHDR* header, LRESULT* result);
  void OnListDblClk(NMHDR* header, LRESULT* result);

  // Documents: extracts the loaded document's text into g_textBuf.
  void ExtractText();
  // The extraction options in force: device row, line breaks, capacity and
  // time bound. The long commands take them once, at their start.
  extract::ExtractOptions ExtractionOptions() const;

  // Rename rules.
  void OnGenerateNames();
  void OnExecuteRename();
  // Takes back the newest batch of renamings in the journal.
  void OnUndoRename();

  // Text tools.
  void OnViewText();
  void OnFullTextSearch();
  void FindNext();
  void OnEditRules();

 private:
  void ReadSettings();
  void WriteSettings();
};
