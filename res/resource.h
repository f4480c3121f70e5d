// Resource identifiers of kestrune's dialogs, menu, icon and controls.
#pragma once

inline constexpr int IDD_KESTRUNE_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;  // the application icon
inline constexpr int IDR_MENU = 129;
inline constexpr int IDD_SEARCH_DIALOG = 133;
inline constexpr int IDD_PROGRESS_DIALOG = 134;

// Main window (dialog 102).
inline constexpr int IDC_TARGET_FOLDER = 1000;
inline constexpr int IDC_SELECT_FOLDER = 1001;
inline constexpr int IDC_RENAME_LIST = 1002;
inline constexpr int IDC_REFRESH_LIST = 1003;
inline constexpr int IDC_GENERATE_NAMES = 1004;
inline constexpr int IDC_EXECUTE_RENAME = 1005;
inline constexpr int IDC_DEVICE = 1006;
inline constexpr int IDC_VIEW_TEXT = 1007;
inline constexpr int IDC_ADD_NEWLINE = 1008;
inline constexpr int IDC_STATUS_LINE = 1009;  // what the last command did
inline constexpr int IDC_STATIC = -1;

// Search dialog (dialog 133).
inline constexpr int IDC_SEARCH_WORD = 1000;

// Progress window (dialog 134); its キャンセル button is IDCANCEL.
inline constexpr int IDC_PROGRESS_TEXT = 1000;
inline constexpr int IDC_PROGRESS_BAR = 1001;
inline constexpr int IDC_PROGRESS_PAGES = 1002;

// Menu 129.
inline constexpr int ID_EDIT_RULES = 32772;
inline constexpr int ID_FULL_TEXT_SEARCH = 32773;
inline constexpr int ID_UNDO_RENAME = 32774;
inline constexpr int ID_MAKE_SEARCHABLE = 32775;
