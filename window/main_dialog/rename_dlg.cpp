#include "window/main_dialog/rename_dlg.h"

#include <array>
#include <cstdio>

#include "window/desktop/desktop.h"
#include "window/desktop/start_options.h"
#include "window/main_dialog/rename_list.h"
#include "extract/device_rows.h"
#include "window/main_dialog/start_document.h"
#include "files/file_system.h"
#include "settings/settings.h"
#include "encoding/cp932.h"
#include "res/resource.h"
#include "ui/backend.h"
#include "texts/texts.h"
#include "texts/window_texts.h"

namespace {

using message_map::Command;
using message_map::IconQuery;
using message_map::Message;
using message_map::Notify;

const std::array kRenameDlgEntries = {
    Message(WM_PAINT, &CRenameDlg::OnPaint),
    IconQuery(WM_QUERYDRAGICON, &CRenameDlg::OnQueryDragIcon),
    Command(BN_CLICKED, IDC_SELECT_FOLDER, &CRenameDlg::OnSelectFolder),
    Command(BN_CLICKED, IDC_REFRESH_LIST, &CRenameDlg::OnRefreshRequest),
    Message(WM_SIZE, &CRenameDlg::OnSize),
    Command(EN_CHANGE, IDC_TARGET_FOLDER, &CRenameDlg::OnFolderChange),
    Notify(LVN_ENDLABELEDIT, IDC_RENAME_LIST, &CRenameDlg::OnListEndLabelEdit),
    Notify(LVN_KEYDOWN, IDC_RENAME_LIST, &CRenameDlg::OnListKeyDown),
    Notify(NM_DBLCLK, IDC_RENAME_LIST, &CRenameDlg::OnListDblClk),
    Command(0, ID_EDIT_RULES, &CRenameDlg::OnEditRules),
    Message(WM_DESTROY, &CRenameDlg::OnDestroy),
    Command(BN_CLICKED, IDC_GENERATE_NAMES, &CRenameDlg::OnGenerateNames),
    Command(BN_CLICKED, IDC_EXECUTE_RENAME, &CRenameDlg::OnExecuteRename),
    Command(CBN_SELCHANGE, IDC_DEVICE, &CRenameDlg::OnDeviceChange),
    Command(BN_CLICKED, IDC_VIEW_TEXT, &CRenameDlg::OnViewText),
    Command(0, ID_FULL_TEXT_SEARCH, &CRenameDlg::OnFullTextSearch),
    Command(0, ID_UNDO_RENAME, &CRenameDlg::OnUndoRename),
    Command(0, ID_MAKE_SEARCHABLE, &CRenameDlg::OnMakeSearchable),
    Command(BN_CLICKED, IDC_ADD_NEWLINE, &CRenameDlg::OnNewlineToggle),
};

}  // namespace

const MessageMap* CRenameDlg::GetMessageMap() const {
  static const MessageMap map{CDialog::GetMessageMap(), kRenameDlgEntries};
  return &map;
}

CRenameDlg::CRenameDlg(CDialog* parent)
    : CDialog(IDD_KESTRUNE_DIALOG, parent), m_addNewline(1), m_hIcon(IDR_MAINFRAME) {
  m_targetFolder = "";
}

void CRenameDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_DEVICE, m_deviceCombo);
  DDX_Control(dx, IDC_RENAME_LIST, m_renameList);
  DDX_Text(dx, IDC_TARGET_FOLDER, m_targetFolder);
  DDX_Check(dx, IDC_ADD_NEWLINE, m_addNewline);
}

BOOL CRenameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  SetUpRenameList(m_renameList);

  // The program folder is the current directory: the one the program was
  // started in, or for a start from the desktop the user's configuration
  // folder, entered here. A path on the command line is taken from the
  // folder the program was started in.
  const app::StartOptions& start = app::CurrentStartOptions();
  const std::string start_folder = app::StartTargetFolder(start.path);
  const std::string start_document = app::StartDocumentName(start.path);
  if (start.desktop && !app::EnterDesktopProgramFolder()) {
    const std::string text =
        texts::ProgramFolderNotCreated().Sjis({encoding::Utf8ToCp932(app::DesktopProgramFolder()).text});
    ShowMessage(CString(text), texts::Confirm().Sjis().c_str(), MB_OK);
  }
  m_programDir = CurrentDirectory();

  for (std::string_view row : extract::kDeviceRowNames) m_deviceCombo.AddString(encoding::Sjis(row).c_str());
  UpdateData(FALSE);

  ReadSettings();
  // The folder given on the command line wins over TARGET_FOLDER for this
  // run; like a folder chosen in the window, it is written back at the end.
  if (!start_folder.empty()) {
    m_targetFolder = CString(files::Cp932FolderPath(start_folder));
    UpdateData(FALSE);
    OnRefreshList();
    SelectStartDocument(m_renameList, start_document);
  }
  return TRUE;
}

// Each key is applied as soon as it is read, before the next one.
void CRenameDlg::ReadSettings() {
  const std::string path = settings::SettingsPath(m_programDir.view());
  std::string value;
  if (settings::ReadKey(path, settings::kTargetFolder, value)) {
    m_targetFolder = CString(value);
    m_folderToSave = m_targetFolder;
    UpdateData(FALSE);
    OnRefreshList();
  }
  if (settings::ReadKey(path, settings::kScanner, value)) {
    m_deviceProfile = settings::ParseInteger(value);
    m_deviceCombo.SetCurSel(m_deviceProfile);
    UpdateData(FALSE);
  }
  if (settings::ReadKey(path, settings::kBuffer, value)) {
    m_textBufferSize = settings::ParseUnsigned(value);
  }
  if (settings::ReadKey(path, settings::kAddNewline, value)) {
    m_addNewline = static_cast<BOOL>(settings::ParseUnsigned(value));
    UpdateData(FALSE);
  }
  if (settings::ReadKey(path, settings::kTimeout, value)) m_timeoutSeconds = settings::ParseTimeout(value);
  if (settings::ReadKey(path, settings::kDocumentTimeout, value)) {
    m_documentTimeoutSeconds = settings::ParseTimeout(value, settings::kDefaultDocumentTimeout);
  }
  std::string height;
  if (settings::ReadKey(path, settings::kWindowWidth, value) && settings::ReadKey(path, settings::kWindowHeight, height)) {
    m_windowSize = SIZE{settings::ParseInteger(value), settings::ParseInteger(height)};
    SetClientSize(*m_windowSize);
  }
}

void CRenameDlg::WriteSettings() {
  const std::string path = settings::SettingsPath(m_programDir.view());
  std::optional<settings::WindowSize> size;
  if (m_windowSize) size = settings::WindowSize{m_windowSize->cx, m_windowSize->cy};
  if (!settings::WriteSettingsFile(path, m_folderToSave.view(), m_deviceProfile, m_textBufferSize, m_addNewline,
                                   m_timeoutSeconds, m_documentTimeoutSeconds, size)) {
    ShowMessage(texts::SettingsNotSaved().Sjis().c_str(), "Error", MB_OK);
    ui::CurrentBackend().ExitProcess(1);
  }
}

// The toolkit draws the icon of a minimised window itself (the window's icon
// is set in OnInitDialog), so the default painting is all that is left.
void CRenameDlg::OnPaint() { CDialog::OnPaint(); }

HICON CRenameDlg::OnQueryDragIcon() { return m_hIcon; }

// Enter never closes the main window.
void CRenameDlg::OnOK() {}

// Esc and the close box.
void CRenameDlg::OnCancel() {
  if (MayDropProposedNames()) CDialog::OnCancel();
}

void CRenameDlg::OnSize() { m_windowSize = GetClientSize(); }

void CRenameDlg::SetStatus(const std::string& text) {
  if (ui::Control* line = GetDlgItem(IDC_STATUS_LINE)) line->SetText(CString(text));
}

CString CRenameDlg::StatusText() const {
  const ui::Control* line = GetDlgItem(IDC_STATUS_LINE);
  return line ? line->GetText() : CString();
}

void CRenameDlg::OnDestroy() {
  CDialog::OnDestroy();
  WriteSettings();
}

void CRenameDlg::OnDeviceChange() {
  UpdateData(TRUE);
  m_deviceProfile = m_deviceCombo.GetCurSel();
}

void CRenameDlg::OnNewlineToggle() { UpdateData(TRUE); }
