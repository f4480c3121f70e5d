// The dialogs and the menu bar of kestrune, as every backend lays them out.
#include <array>

#include "res/resource.h"
#include "res/template_styles.h"
#include "res/dialog_template.h"
#include "texts/dialog_texts.h"

namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::kFollowBottom;
using ui::kGrowHeight;
using ui::kGrowWidth;

// WS_TABSTOP has the same bit as WS_MAXIMIZEBOX (0x00010000): on a control it means a tab stop, on
// a captioned window a maximise box, so this constant belongs in control styles only.
constexpr std::uint32_t kTab = WS_TABSTOP;

// The order is the tab order, so the device box comes after the rename button although it stands
// above the list. The list ends at 71 + 129 = 200, exactly where the button row starts; it grows
// in height while the row follows the bottom, so both must keep their anchors or they overlap when
// the window is enlarged. The combo box's height of 135 includes its dropped-down list, as usual
// in Windows, which is why it seems to reach over the rename list.
constexpr std::array kMainControls = {
    ControlTemplate{IDC_SELECT_FOLDER, ControlKind::PushButton, texts::kSelectFolderButton, 5, 16, 45, 10, kTab},
    ControlTemplate{IDC_TARGET_FOLDER, ControlKind::Edit, "", 50, 15, 320, 12,
                    WS_BORDER | ES_AUTOHSCROLL | kTab, kGrowWidth},
    ControlTemplate{IDC_RENAME_LIST, ControlKind::ListView, "List1", 5, 71, 365, 129,
                    LVS_REPORT | LVS_EDITLABELS | LVS_SHOWSELALWAYS | WS_BORDER | kTab, kGrowWidth | kGrowHeight},
    ControlTemplate{IDC_REFRESH_LIST, ControlKind::PushButton, texts::kRefreshListButton, 229, 59, 141, 12,
                    kTab},
    ControlTemplate{IDC_GENERATE_NAMES, ControlKind::PushButton,
                    texts::kGenerateNamesButton, 160, 200, 130, 30,
                    BS_MULTILINE | kTab, kFollowBottom},
    ControlTemplate{IDC_EXECUTE_RENAME, ControlKind::PushButton, texts::kExecuteRenameButton, 295, 200, 75, 30, kTab, kFollowBottom},
    ControlTemplate{IDC_STATIC, ControlKind::Static, texts::kTargetFolderLabel, 5, 6, 49, 8, 0},
    ControlTemplate{IDC_STATIC, ControlKind::Static,
                    texts::kRenameListLabel, 5, 61, 222, 8, 0},
    ControlTemplate{IDC_STATIC, ControlKind::Static, texts::kDeviceLabel, 5, 34, 118, 8, 0},
    ControlTemplate{IDC_DEVICE, ControlKind::ComboBox, "", 5, 43, 365, 135,
                    CBS_DROPDOWNLIST | WS_VSCROLL | kTab, kGrowWidth},
    ControlTemplate{IDC_VIEW_TEXT, ControlKind::PushButton, texts::kViewTextButton, 5, 200, 145, 20, kTab, kFollowBottom},
    ControlTemplate{IDC_ADD_NEWLINE, ControlKind::CheckBox, texts::kAddNewlineCheckBox, 5, 220,
                    150, 10, BS_AUTOCHECKBOX | kTab, kFollowBottom},
    // What the last command did, below the buttons.
    ControlTemplate{IDC_STATUS_LINE, ControlKind::Static, "", 5, 234, 365, 9, 0, kFollowBottom | kGrowWidth},
};

// Control ids are unique only within one dialog: IDC_SEARCH_WORD is 1000, as IDC_TARGET_FOLDER is
// in the main window.
constexpr std::array kSearchControls = {
    ControlTemplate{IDC_SEARCH_WORD, ControlKind::Edit, "", 5, 7, 120, 14, WS_BORDER | ES_AUTOHSCROLL | kTab},
    ControlTemplate{IDOK, ControlKind::PushButton, "OK", 130, 7, 50, 14, BS_DEFPUSHBUTTON | kTab},
    ControlTemplate{IDCANCEL, ControlKind::PushButton, texts::kSearchCancelButton, 130, 25, 50, 14, kTab},
    ControlTemplate{IDC_STATIC, ControlKind::Static, texts::kSearchWordLabel, 5, 25, 103, 8, 0},
};

// The line of what the command does and how far it is, the line of the
// pages recognised (the recognition row only), the bar, and the button that
// stops it (Esc does the same: IDCANCEL).
constexpr std::array kProgressControls = {
    ControlTemplate{IDC_PROGRESS_TEXT, ControlKind::Static, "", 7, 7, 186, 8, 0},
    ControlTemplate{IDC_PROGRESS_PAGES, ControlKind::Static, "", 7, 17, 186, 8, 0},
    ControlTemplate{IDC_PROGRESS_BAR, ControlKind::ProgressBar, "", 7, 29, 186, 10, 0},
    ControlTemplate{IDCANCEL, ControlKind::PushButton, texts::kCancelButton, 75, 45, 50, 14, kTab},
};

// The only template with WS_THICKFRAME, hence the only one whose controls carry anchors. Its
// controls end at x = 370, 7 units inside the width of 377, and the status line ends at 234 + 9 =
// 243 of 246. The span refers to kMainControls without copying it, so that array must keep static
// storage.
constexpr ui::DialogTemplate kMainDialog{
    IDD_KESTRUNE_DIALOG, 0, 0, 377, 246,
    texts::kMainDialogCaption, "System", 14,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME,
    WS_EX_APPWINDOW | WS_EX_CLIENTEDGE, IDR_MENU, IDR_MAINFRAME, kMainControls};

// The font of the small dialogs.
constexpr const char* kSmallDialogFont = texts::kSmallDialogFont;

// The three zeros are the extended style, the menu and the icon, in that order.
constexpr ui::DialogTemplate kSearchDialog{
    IDD_SEARCH_DIALOG, 0, 0, 187, 45, texts::kSearchDialogCaption, kSmallDialogFont, 9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, kSearchControls};

// Without WS_SYSMENU the caption has no close box, which leaves the IDCANCEL button and Esc to
// stop the command.
constexpr ui::DialogTemplate kProgressDialog{
    IDD_PROGRESS_DIALOG, 0, 0, 200, 66, texts::kProgressDialogCaption, kSmallDialogFont, 9,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, kProgressControls};

constexpr std::array kMenuItems = {
    ui::MenuItem{ID_EDIT_RULES, texts::kEditRulesMenu},
    ui::MenuItem{ID_FULL_TEXT_SEARCH, texts::kFullTextSearchMenu},
    ui::MenuItem{ID_UNDO_RENAME, texts::kUndoRenameMenu},
    ui::MenuItem{ID_MAKE_SEARCHABLE, texts::kMakeSearchableMenu},
};
// kMainDialog names this menu by the same IDR_MENU; if the two ids differ, the lookup by its
// menu_id gives null.
constexpr ui::MenuTemplate kMenu{IDR_MENU, kMenuItems};

}  // namespace

namespace ui {

// A new dialog needs its own comparison here, or its id ends in nullptr. The pointers refer to
// constants that live as long as the program, so callers neither free nor copy them.
const DialogTemplate* FindDialogTemplate(int id) {
  if (id == kMainDialog.id) return &kMainDialog;
  if (id == kSearchDialog.id) return &kSearchDialog;
  if (id == kProgressDialog.id) return &kProgressDialog;
  return nullptr;
}

// A menu_id of 0, meaning no menu, matches nothing and gives nullptr.
const MenuTemplate* FindMenuTemplate(int id) { return id == kMenu.id ? &kMenu : nullptr; }

}  // namespace ui
