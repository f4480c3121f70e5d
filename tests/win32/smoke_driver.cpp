// kestrune_smoke.exe: starts kestrune.exe in a program folder and checks its
// main window from outside, as a user would see it.
//
//   kestrune_smoke --program EXE --work FOLDER --screenshots FOLDER
//                  --added NAME --search WORD --hit NAME --opened RECORD
//                  --generation FOLDER --generated PREFIX NAME...
//                  [--ocr-folder FOLDER --ocr-pages N --ocr-names NAME|NAME...]
//   kestrune_smoke --record-opened RECORD PATH
//
// The work folder holds kestrune.ini, whose TARGET_FOLDER names a folder of
// PDF files, NAME... in the order the list must show them. The driver
//  1. starts the program with the work folder as current directory and
//     waits for its main window;
//  2. checks the caption, the folder edit (the ini's TARGET_FOLDER), the
//     rename list's two column headings and its rows (both columns hold the
//     file names, in order), the device list's rows and its selection (the
//     ini's SCANNER), and the line-break check box (ADD_NEWLINE), reading the
//     list view's texts out of the other process;
//  3. adds the PDF --added (which must sort after every NAME) to the folder
//     and presses F5 on the list: the list must show it as last row;
//  4. types a character after the folder's name (the list empties) and
//     Backspace (the list comes back), and clicks the line-break check box
//     twice (it toggles once per click);
//  5. clicks the second row, presses F2 (which edits the row of the
//     selection mark), types a new name and Enter: the new name must stand
//     in column 0 and the file name stay in column 1;
//  6. opens the search dialog through its menu command (the main window must
//     be disabled meanwhile), saves a screenshot of it, types --search and
//     Enter: the dialog closes and the document --hit, the only one whose
//     text holds the word, is the only selected row;
//  7. saves a screenshot of the main window (24-bit BMP files in the
//     screenshots folder: search-dialog.bmp, main-window.bmp);
//  8. selects two rows and clicks the text viewer's button: a message box
//     owned by the main window (disabled meanwhile) says that it works on
//     one document only; OK closes it and no kestrune_temp.txt is written;
//  9. presses Ctrl+A on the list as real keyboard input: every row is
//     selected;
// 10. double-clicks a row's current name as real mouse input: the document
//     is opened with the desktop's application for PDF files, which the
//     calling script has made this driver's --record-opened mode, so RECORD
//     must name the document; the program still answers, the rows are as
//     they were;
// 11. types --generation (a folder of the work folder) into the folder
//     edit and clicks the generation button: the first of its documents
//     is a folder, whose message comes before the progress window, which
//     opens once the generation has run half a second (the message is
//     left open that long); a second folder further down stops it with its
//     message over the progress window, which then shows its count ("(k /
//     n)" and the bar), the row scrolled into view, the main window
//     disabled. A screenshot (generation.bmp) is saved; OK, an F5 posted to
//     the list (dropped, or the list would be rebuilt) and キャンセル end the
//     generation there: the rows before the second folder hold PREFIX and
//     their name without ".pdf", the rest their file names. The folder edit
//     gets its folder back;
// 12. with --ocr-folder, chooses the device list's last row (recognition),
//     types that folder (scans without a text layer and one document with
//     one) and generates names: the progress window's second line counts
//     the pages ("文字認識しています (k / n ページ)", n the documents' pages,
//     --ocr-pages), and every row comes out named from its words
//     (--ocr-names, in list order); the first row and the folder come back;
// 13. presses Esc and waits for the program to end with exit code 0 (it
//     writes the settings file on the way, which the calling script checks).
// Any failure prints what was wrong and ends with exit code 1.
//
// With --record-opened the driver only appends PATH and a line break to
// RECORD (UTF-8): the "open" command of PDF files in the smoke prefix.
// <windows.h> first: the other Windows headers need its declarations.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFolderEditId = 1000;
constexpr int kRenameListId = 1002;
constexpr int kDeviceComboId = 1006;
constexpr int kViewTextId = 1007;
constexpr int kAddNewlineId = 1008;
constexpr int kStatusLineId = 1009;
constexpr int kExecuteRenameId = 1005;
constexpr int kMessageTextId = 0xFFFF;  // the static text of a system message box
constexpr int kCurrentNameColumn = 1;
constexpr int kSearchWordId = 1000;  // the search dialog's edit
constexpr int kFullTextSearchCommand = 32773;
constexpr int kUndoCommand = 32774;
constexpr int kMakeSearchableCommand = 32775;
constexpr int kGenerateNamesId = 1004;
constexpr int kProgressTextId = 1000;  // the progress window's line
constexpr int kProgressBarId = 1001;
constexpr int kProgressPagesId = 1002;  // its second line, the recognised pages
constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kStepTimeoutMs = 10000;
constexpr UINT kMessageTimeoutMs = 5000;

const std::wstring kCaption = L"ケストルーン for VELMOR ST/TX/PL series - Ver1.50";
const std::array<std::wstring, 2> kColumnHeadings = {L"リネーム後のファイル名", L"元のファイル名"};
const std::array<std::wstring, 7> kDeviceRows = {
    L"Velmor TX series (TX toolbox / テキスト付きPDF)",
    L"Velmor Plateo series (Plateo toolbox / テキスト付きPDF)",
    L"Velmor Color Stratos series (STC / Relay-サーチャブルPDF)",
    L"Velmor Paperline PKシリーズ (GrabClear 3.0 / OCR PDF)",
    L"Harvel DeskLink Pro Ver.2(透明文字付きPDF)",
    L"その他の機種・OCRソフト (汎用テキスト抽出)",
    L"文字情報のないスキャンPDF (文字認識 OCR)",
};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

[[noreturn]] void Fail(const std::wstring& what) { throw Failure(Utf8(what)); }

void Expect(bool condition, const std::wstring& what) {
  if (!condition) Fail(what);
}

void ExpectText(const std::wstring& actual, const std::wstring& expected, const std::wstring& what) {
  Expect(actual == expected, what + L": " + Quoted(actual) + L", expected " + Quoted(expected));
}

void Say(const std::wstring& text) {
  const std::string line = Utf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

// A message to a window of the other process, never waiting forever.
LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result)) {
    Fail(L"the program does not answer window message " + std::to_wstring(message));
  }
  return static_cast<LRESULT>(result);
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT is carried across processes by the system.
  std::vector<wchar_t> buffer(1024, L'\0');
  Send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return buffer.data();
}

// Memory inside the program's process, for the list view messages whose
// structures the system does not carry across processes.
class RemoteBuffer {
 public:
  RemoteBuffer(HANDLE process, size_t bytes) : m_process(process) {
    m_address = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!m_address) Fail(L"cannot allocate memory in the program's process");
  }
  ~RemoteBuffer() { VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE); }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  void* At(size_t offset) const { return static_cast<char*>(m_address) + offset; }
  void Write(size_t offset, const void* data, size_t bytes) const {
    if (!WriteProcessMemory(m_process, At(offset), data, bytes, nullptr)) Fail(L"cannot write the program's memory");
  }
  void Read(size_t offset, void* data, size_t bytes) const {
    if (!ReadProcessMemory(m_process, At(offset), data, bytes, nullptr)) Fail(L"cannot read the program's memory");
  }

 private:
  HANDLE m_process;
  void* m_address = nullptr;
};

constexpr size_t kRemoteTextChars = 1024;
constexpr size_t kRemoteTextOffset = 256;  // after the LVITEMW or LVCOLUMNW
constexpr size_t kRemoteBytes = kRemoteTextOffset + kRemoteTextChars * sizeof(wchar_t);

std::wstring ReadRemoteText(const RemoteBuffer& remote) {
  std::vector<wchar_t> text(kRemoteTextChars, L'\0');
  remote.Read(kRemoteTextOffset, text.data(), text.size() * sizeof(wchar_t));
  text.back() = L'\0';
  return text.data();
}

std::wstring ListCell(HWND list, const RemoteBuffer& remote, int row, int column) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = static_cast<LPWSTR>(remote.At(kRemoteTextOffset));
  item.cchTextMax = kRemoteTextChars;
  remote.Write(0, &item, sizeof item);
  const wchar_t empty = L'\0';
  remote.Write(kRemoteTextOffset, &empty, sizeof empty);
  Send(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote.At(0)));
  return ReadRemoteText(remote);
}

std::wstring ListHeading(HWND list, const RemoteBuffer& remote, int column) {
  LVCOLUMNW item{};
  item.mask = LVCF_TEXT;
  item.pszText = static_cast<LPWSTR>(remote.At(kRemoteTextOffset));
  item.cchTextMax = kRemoteTextChars;
  remote.Write(0, &item, sizeof item);
  Expect(Send(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(remote.At(0))) != 0,
         L"the rename list has no column " + std::to_wstring(column));
  return ReadRemoteText(remote);
}

// The settings the program was started with: the ini's values as text.
struct Settings {
  std::wstring target_folder;
  int scanner = -1;
  int add_newline = -1;
};

Settings ReadSettings(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  Expect(file.good(), L"cannot read " + path);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The file is CP932 text, as the program writes it.
  std::wstring text(bytes.size(), L'\0');
  text.resize(MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                  static_cast<int>(text.size())));
  Settings settings;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = text.substr(start, end - start);
    const size_t equals = line.find(L'=');
    if (equals != std::wstring::npos) {
      const std::wstring key = line.substr(0, equals);
      const std::wstring value = line.substr(equals + 1);
      if (key == L"TARGET_FOLDER") settings.target_folder = value;
      if (key == L"SCANNER") settings.scanner = std::stoi(value);
      if (key == L"ADD_NEWLINE") settings.add_newline = std::stoi(value);
    }
    start = end + 2;
  }
  return settings;
}

struct WindowSearch {
  DWORD process_id;
  HWND found = nullptr;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id != search->process_id || !IsWindowVisible(window)) return TRUE;
  wchar_t class_name[64] = L"";
  GetClassNameW(window, class_name, 64);
  // The main window is the dialog that holds the rename list.
  if (std::wstring(class_name) == L"#32770" && GetDlgItem(window, kRenameListId)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForMainWindow(const PROCESS_INFORMATION& process) {
  const ULONGLONG deadline = GetTickCount64() + kStartTimeoutMs;
  while (GetTickCount64() < deadline) {
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      DWORD exit_code = 0;
      GetExitCodeProcess(process.hProcess, &exit_code);
      Fail(L"the program ended before showing its window, exit code " + std::to_wstring(exit_code));
    }
    WindowSearch search{process.dwProcessId};
    EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(100);
  }
  Fail(L"no main window within " + std::to_wstring(kStartTimeoutMs / 1000) + L" seconds");
}

HWND Control(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  Expect(control != nullptr, L"the window has no control " + std::to_wstring(id));
  return control;
}

void CheckListRows(HWND list, const RemoteBuffer& remote, const std::vector<std::wstring>& names) {
  const int rows = static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0));
  Expect(rows == static_cast<int>(names.size()),
         L"the rename list has " + std::to_wstring(rows) + L" rows, expected " + std::to_wstring(names.size()));
  for (int row = 0; row < rows; ++row) {
    const std::wstring where = L"row " + std::to_wstring(row);
    ExpectText(ListCell(list, remote, row, 0), names[row], where + L", new name");
    ExpectText(ListCell(list, remote, row, 1), names[row], where + L", current name");
  }
}

void CheckDeviceList(HWND combo, int selected_row) {
  const int rows = static_cast<int>(Send(combo, CB_GETCOUNT, 0, 0));
  Expect(rows == static_cast<int>(kDeviceRows.size()), L"the device list has " + std::to_wstring(rows) + L" rows");
  for (int row = 0; row < rows; ++row) {
    // CB_GETLBTEXT is carried across processes by the system.
    std::vector<wchar_t> text(Send(combo, CB_GETLBTEXTLEN, row, 0) + 1, L'\0');
    Send(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
    ExpectText(text.data(), kDeviceRows[row], L"device row " + std::to_wstring(row));
  }
  Expect(Send(combo, CB_GETCURSEL, 0, 0) == selected_row,
         L"the device list does not select row " + std::to_wstring(selected_row) + L" of SCANNER");
}

// Waits until condition() holds, or fails with what.
template <class Condition>
void WaitUntil(Condition condition, const std::wstring& what) {
  const ULONGLONG deadline = GetTickCount64() + kStepTimeoutMs;
  while (!condition()) {
    if (GetTickCount64() > deadline) Fail(what);
    Sleep(50);
  }
}

void WriteTinyPdf(const std::wstring& path) {
  std::ofstream file(path.c_str(), std::ios::binary);
  file << "%PDF-1.4\n%%EOF\n";
  Expect(file.good(), L"cannot write " + path);
}

// Posts a key press to a window of the program: its message loop hands the
// key to the dialog manager and the control, as typed keys are.
void PressKey(HWND window, WPARAM virtual_key) {
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(virtual_key), MAPVK_VK_TO_VSC);
  PostMessageW(window, WM_KEYDOWN, virtual_key, 1 | (scan << 16));
  PostMessageW(window, WM_KEYUP, virtual_key, 1 | (scan << 16) | (1u << 30) | (1u << 31));
}

// A click of the left button at a point of the window's client area.
void Click(HWND window, POINT point) {
  const LPARAM where = MAKELPARAM(point.x, point.y);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(window, WM_LBUTTONUP, 0, where);
}

// The middle of a row's label, in the list's client coordinates.
POINT LabelCentre(HWND list, const RemoteBuffer& remote, int row) {
  RECT label{};
  label.left = LVIR_LABEL;
  remote.Write(0, &label, sizeof label);
  Expect(Send(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote.At(0))) != 0,
         L"the rename list has no row " + std::to_wstring(row));
  remote.Read(0, &label, sizeof label);
  return POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
}

HWND LabelEditor(HWND list) { return reinterpret_cast<HWND>(Send(list, LVM_GETEDITCONTROL, 0, 0)); }

HWND FocusedWindow(DWORD thread_id) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread_id, &info) ? info.hwndFocus : nullptr;
}

// Lets the program paint what it shows: it has taken every message sent so
// far once it answers one more, and painting follows when its queue is empty.
void LetPaint(HWND window) {
  Send(window, WM_NULL, 0, 0);
  Sleep(1000);
  Send(window, WM_NULL, 0, 0);
}

void SaveScreenshot(HWND window, const std::wstring& path) {
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  Expect(width > 0 && height > 0, L"the main window has no size");
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  Expect(bitmap != nullptr && memory != nullptr, L"cannot make a bitmap for the screenshot");
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  GdiFlush();
  const DWORD row_bytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD image_bytes = row_bytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;  // "BM"
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + image_bytes;
  info.bmiHeader.biSizeImage = image_bytes;
  std::ofstream file(path.c_str(), std::ios::binary);
  file.write(reinterpret_cast<const char*>(&header), sizeof header);
  file.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  file.write(static_cast<const char*>(pixels), image_bytes);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  Expect(copied, L"cannot copy the window from the screen");
  Expect(file.good(), L"cannot write " + path);
}

// The program under test: its process and what the steps share.
struct Program {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;  // the main window
  HWND list = nullptr;    // the rename list
  std::unique_ptr<RemoteBuffer> remote;
  std::vector<std::wstring> rows;  // the names the list shows, in order
};

struct Arguments {
  std::wstring program;
  std::wstring work_folder;
  std::wstring screenshots;  // folder for main-window.bmp and search-dialog.bmp
  std::wstring added_name;
  std::wstring search_word;
  std::wstring search_hit;     // the name of the only document holding the word
  std::wstring opened_record;  // where --record-opened notes the documents opened
  std::wstring generation_folder;  // documents of the generation, relative to the work folder
  std::wstring generated_prefix;   // what the rule file's template puts before a document's name
  std::wstring ocr_folder;         // documents of the recognition row's generation (optional)
  std::wstring ocr_pages;          // their pages in all
  std::wstring ocr_names;          // the names generated for them, in list order, '|' between
  std::vector<std::wstring> names;
};

void CheckStartState(Program& program, const Settings& settings) {
  HWND window = program.window;
  ExpectText(WindowText(window), kCaption, L"caption");
  ExpectText(WindowText(Control(window, kFolderEditId)), settings.target_folder, L"folder edit");
  for (int column = 0; column < static_cast<int>(kColumnHeadings.size()); ++column) {
    ExpectText(ListHeading(program.list, *program.remote, column), kColumnHeadings[column],
               L"heading " + std::to_wstring(column));
  }
  CheckListRows(program.list, *program.remote, program.rows);
  CheckDeviceList(Control(window, kDeviceComboId), settings.scanner);
  Expect(Send(Control(window, kAddNewlineId), BM_GETCHECK, 0, 0) == settings.add_newline,
         L"the line-break check box does not show ADD_NEWLINE");
  Say(L"list, device list and check box as the settings give them");
}

// F5 on the list refreshes it: a key through the list's LVN_KEYDOWN to the
// dialog's handler and back into the native list.
void CheckRefresh(Program& program, const std::wstring& pdf_folder, const std::wstring& added_name) {
  WriteTinyPdf(pdf_folder + L"\\" + added_name);
  program.rows.push_back(added_name);
  PressKey(program.list, VK_F5);
  WaitUntil([&] { return Send(program.list, LVM_GETITEMCOUNT, 0, 0) == static_cast<LRESULT>(program.rows.size()); },
            L"the rename list does not show the added document after F5");
  CheckListRows(program.list, *program.remote, program.rows);
  Say(L"F5 lists the added document");
}

// Typing in the folder edit refreshes the list at every keystroke: a
// character after the folder's name names a folder that does not exist (an
// empty list), Backspace names it again.
void CheckFolderTyping(Program& program) {
  HWND edit = Control(program.window, kFolderEditId);
  const std::wstring folder = WindowText(edit);
  Send(edit, EM_SETSEL, folder.size(), folder.size());
  PostMessageW(edit, WM_CHAR, L'x', 1);
  WaitUntil([&] { return Send(program.list, LVM_GETITEMCOUNT, 0, 0) == 0; },
            L"typing a character after the folder does not empty the list");
  ExpectText(WindowText(Control(program.window, kStatusLineId)), L"フォルダが見つかりません: " + folder + L"x",
             L"the status line for a folder that is not there");
  PostMessageW(edit, WM_CHAR, VK_BACK, 1);
  WaitUntil([&] { return Send(program.list, LVM_GETITEMCOUNT, 0, 0) == static_cast<LRESULT>(program.rows.size()); },
            L"Backspace does not list the folder again");
  ExpectText(WindowText(edit), folder, L"folder edit after typing");
  ExpectText(WindowText(Control(program.window, kStatusLineId)), L"", L"the status line once the folder is there");
  CheckListRows(program.list, *program.remote, program.rows);
  Say(L"typing in the folder edit refreshes the list; the status line said the folder was not there");
}

// The check box toggles once per click: its state is the model's, which the
// click toggles (the native box does not toggle itself as well).
void CheckNewlineBox(Program& program, int start_check) {
  HWND box = Control(program.window, kAddNewlineId);
  for (const int expected : {1 - start_check, start_check}) {
    PostMessageW(box, BM_CLICK, 0, 0);
    WaitUntil([&] { return Send(box, BM_GETCHECK, 0, 0) == expected; },
              L"a click does not turn the check box to " + std::to_wstring(expected));
  }
  Say(L"two clicks on the check box toggle it twice");
}

// A click selects a row and sets the selection mark (LVN_ITEMCHANGED into
// the list's model); F2 goes to the dialog's key handler, which edits the
// mark's label; Enter ends the edit, the handler accepts it and the model's
// new label comes back into the native list.
void CheckLabelEdit(Program& program, int row) {
  HWND list = program.list;
  const RemoteBuffer& remote = *program.remote;
  Click(list, LabelCentre(list, remote, row));
  WaitUntil([&] { return Send(list, LVM_GETSELECTIONMARK, 0, 0) == row; },
            L"a click on a row does not set the selection mark");
  PressKey(list, VK_F2);
  WaitUntil([&] { return LabelEditor(list) != nullptr; }, L"F2 does not edit the label of the selection mark");
  HWND editor = LabelEditor(list);
  ExpectText(WindowText(editor), program.rows[row], L"the label editor's text");
  const std::wstring new_name = L"2024年_" + program.rows[row];
  Send(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(new_name.c_str()));
  PressKey(editor, VK_RETURN);
  WaitUntil([&] { return LabelEditor(list) == nullptr; }, L"Enter does not end the label edit");
  WaitUntil([&] { return ListCell(list, remote, row, 0) == new_name; }, L"the edited name does not reach column 0");
  ExpectText(ListCell(list, remote, row, 1), program.rows[row], L"the current name after the edit");
  Say(L"a click, F2 and Enter rename a row in place");
}

struct DialogSearch {
  DWORD process_id;
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK FindOwnedDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<DialogSearch*>(parameter);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == search->process_id && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The menu command "[ 全文検索 ]" opens the search dialog, modal over the
// main window; Enter in its edit is its default button OK, and the search
// selects the one document holding the word.
void CheckSearch(Program& program, const Arguments& arguments) {
  PostMessageW(program.window, WM_COMMAND, MAKEWPARAM(kFullTextSearchCommand, 0), 0);
  DialogSearch search{program.process.dwProcessId, program.window};
  WaitUntil(
      [&] {
        EnumWindows(&FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      L"the menu command does not open the search dialog");
  HWND dialog = search.found;
  ExpectText(WindowText(dialog), L"全文検索", L"search dialog caption");
  Expect(!IsWindowEnabled(program.window), L"the main window takes input while the search dialog is open");
  ExpectText(WindowText(Control(dialog, IDOK)), L"OK", L"OK button");
  ExpectText(WindowText(Control(dialog, IDCANCEL)), L"ｷｬﾝｾﾙ", L"Cancel button");
  LetPaint(dialog);
  SaveScreenshot(dialog, arguments.screenshots + L"\\search-dialog.bmp");

  HWND word = Control(dialog, kSearchWordId);
  Send(word, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(arguments.search_word.c_str()));
  PressKey(word, VK_RETURN);
  WaitUntil([&] { return !IsWindowVisible(dialog) && IsWindowEnabled(program.window); },
            L"Enter does not close the search dialog and give the main window back");
  const int hit = static_cast<int>(std::find(program.rows.begin(), program.rows.end(), arguments.search_hit) -
                                   program.rows.begin());
  Expect(hit < static_cast<int>(program.rows.size()), L"the document holding the word is not listed");
  WaitUntil([&] { return Send(program.list, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == hit; },
            L"the search does not select the document holding the word");
  Expect(Send(program.list, LVM_GETSELECTEDCOUNT, 0, 0) == 1, L"the search leaves other rows selected");
  Say(L"the search dialog finds the word and selects its document alone");
}

// The window of the program that the main window owns (a dialog or a
// message box), or none.
HWND OwnedWindow(const Program& program) {
  DialogSearch search{program.process.dwProcessId, program.window};
  EnumWindows(&FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Sets the selected state of one row, or of every row for -1; LVM_SETITEMSTATE
// reports the change to the dialog as a click would (LVN_ITEMCHANGED).
void SetRowSelected(const Program& program, int row, bool selected) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  program.remote->Write(0, &item, sizeof item);
  Expect(
      Send(program.list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(program.remote->At(0))),
      L"the rename list does not take the selection of row " + std::to_wstring(row));
}

// With two rows selected the text viewer refuses with a message box owned
// by the main window, which stays disabled until OK; no text file is
// written.
void CheckMultipleSelectionMessage(Program& program, const std::wstring& text_file) {
  SetRowSelected(program, -1, false);
  SetRowSelected(program, 0, true);
  SetRowSelected(program, 2, true);
  Expect(Send(program.list, LVM_GETSELECTEDCOUNT, 0, 0) == 2, L"the rename list does not select the two rows");
  // Posted: the click does not return before the message box ends.
  PostMessageW(Control(program.window, kViewTextId), BM_CLICK, 0, 0);
  HWND box = nullptr;
  WaitUntil([&] { return (box = OwnedWindow(program)) != nullptr; },
            L"the text viewer shows no message box over the main window with two rows selected");
  ExpectText(WindowText(box), L"確認", L"message box caption");
  HWND text = GetDlgItem(box, kMessageTextId);
  Expect(text != nullptr, L"the message box has no static text");
  ExpectText(WindowText(text), L"ファイルを複数選択時は使用できません。", L"message box text");
  Expect(!IsWindowEnabled(program.window), L"the main window takes input while the message box is open");
  PostMessageW(Control(box, IDOK), BM_CLICK, 0, 0);
  WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(program.window); },
            L"OK does not close the message box and give the main window back");
  Expect(!FileExists(text_file), L"the text viewer wrote " + text_file + L" with two rows selected");
  Say(L"two rows selected: the text viewer's message box, owned by the main window, and OK");
}

// A menu command posted to the main window shows one box owned by it,
// with this caption and text; OK closes it.
void ExpectMenuBox(Program& program, int command, const std::wstring& caption, const std::wstring& text,
                   const std::wstring& what) {
  PostMessageW(program.window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  HWND box = nullptr;
  WaitUntil([&] { return (box = OwnedWindow(program)) != nullptr; },
            what + L" shows no message box over the main window");
  ExpectText(WindowText(box), caption, L"message box caption");
  HWND message = GetDlgItem(box, kMessageTextId);
  Expect(message != nullptr, L"the message box has no static text");
  ExpectText(WindowText(message), text, L"message box text");
  PostMessageW(Control(box, IDOK), BM_CLICK, 0, 0);
  WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(program.window); },
            L"OK does not close the message box of " + what);
}

// The menu bar holds the four commands of menu 129 (where another process
// can read a window's menu: Wine keeps menus to their own process, and there
// the screenshot shows the bar). Its third, [ 元に戻す ], reaches the
// dialog's handler, which finds nothing to take back in a work folder
// without a journal and says so in a box owned by the main window; its
// fourth, [ 文字情報の埋め込み ], says that this build cannot write a text
// layer.
void CheckUndoMenu(Program& program) {
  HMENU bar = GetMenu(program.window);
  Expect(bar != nullptr, L"the main window has no menu bar");
  const int commands = GetMenuItemCount(bar);
  if (commands >= 0) {
    Expect(commands == 4, L"the menu bar holds " + std::to_wstring(commands) + L" commands, not four");
    wchar_t text[64] = {};
    GetMenuStringW(bar, kUndoCommand, text, 64, MF_BYCOMMAND);
    ExpectText(text, L"[ 元に戻す ]", L"the undo command on the menu bar");
    GetMenuStringW(bar, kMakeSearchableCommand, text, 64, MF_BYCOMMAND);
    ExpectText(text, L"[ 文字情報の埋め込み ]", L"the text layer command on the menu bar");
  }
  ExpectMenuBox(program, kUndoCommand, L"確認", L"元に戻すリネームはありません。", L"[ 元に戻す ]");
  Say(L"menu bar with [ 元に戻す ]: nothing to take back, said in a message box");
  ExpectMenuBox(program, kMakeSearchableCommand, L"Error", L"この版では文字情報の埋め込みを使えません。",
                L"[ 文字情報の埋め込み ]");
  Say(L"[ 文字情報の埋め込み ]: not in this build, said in a message box");
}

// Real keyboard input for the program's foreground window.
void SendKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
  std::vector<INPUT> inputs;
  for (const auto& [virtual_key, down] : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  Expect(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size(),
         L"the system does not take the key presses");
}

// Ctrl+A in the list selects every row. The dialog asks GetKeyState for
// the Ctrl key while it handles the list's LVN_KEYDOWN, so the keys are
// real input to the focused list of the foreground window, not posted
// messages.
void CheckSelectAll(Program& program) {
  HWND list = program.list;
  const LRESULT rows = Send(list, LVM_GETITEMCOUNT, 0, 0);
  Expect(Send(list, LVM_GETSELECTEDCOUNT, 0, 0) < rows, L"every row is selected before Ctrl+A");
  Send(program.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
  SetForegroundWindow(program.window);
  WaitUntil(
      [&] { return GetForegroundWindow() == program.window && FocusedWindow(program.process.dwThreadId) == list; },
      L"the rename list does not get the keyboard focus in the foreground window");
  SendKeys({{VK_CONTROL, true}, {'A', true}, {'A', false}, {VK_CONTROL, false}});
  WaitUntil([&] { return Send(list, LVM_GETSELECTEDCOUNT, 0, 0) == rows; },
            L"Ctrl+A does not select every row of the rename list");
  Say(L"Ctrl+A selects all " + std::to_wstring(rows) + L" rows");
}

// Both columns of every row, as the list shows them.
std::vector<std::wstring> ListCells(const Program& program) {
  std::vector<std::wstring> cells;
  const int rows = static_cast<int>(Send(program.list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < 2; ++column) cells.push_back(ListCell(program.list, *program.remote, row, column));
  }
  return cells;
}

// The middle of a cell, in screen coordinates.
POINT CellCentreOnScreen(const Program& program, int row, int column) {
  RECT cell{};
  cell.top = column;
  cell.left = LVIR_LABEL;
  program.remote->Write(0, &cell, sizeof cell);
  Expect(Send(program.list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(program.remote->At(0))) != 0,
         L"the rename list has no cell at row " + std::to_wstring(row) + L", column " + std::to_wstring(column));
  program.remote->Read(0, &cell, sizeof cell);
  POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  ClientToScreen(program.list, &centre);
  return centre;
}

// Under Wine on the virtual display the cursor has two places that can
// disagree for a while: where the input events put it and where the
// display's pointer is. Seen here: right after SetCursorPos, or after a
// move sent alone with SendInput, the clicks fell where the pointer had
// started (on the row below), or they fell right and the program's
// GetCursorPos read the old place. So the cursor goes to the point twice:
// MoveCursor sets it and waits until GetCursorPos still gives the point a
// fifth of a second later, and each press and release of SendDoubleClick
// carries the point as well.
void MoveCursor(POINT point) {
  Expect(SetCursorPos(point.x, point.y), L"cannot move the cursor");
  const ULONGLONG moved = GetTickCount64();
  WaitUntil(
      [&] {
        POINT now{};
        GetCursorPos(&now);
        return GetTickCount64() - moved > 200 && now.x == point.x && now.y == point.y;
      },
      L"the cursor does not stay where it was moved");
}

// Two clicks of the left button at a point of the screen, as real input.
void SendDoubleClick(POINT point) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  std::array<INPUT, 4> inputs{};
  for (size_t index = 0; index < inputs.size(); ++index) {
    inputs[index].type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65535 across the screen.
    inputs[index].mi.dx = static_cast<LONG>((point.x * 65536LL + width - 1) / width);
    inputs[index].mi.dy = static_cast<LONG>((point.y * 65536LL + height - 1) / height);
    inputs[index].mi.dwFlags =
        MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (index % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
  }
  Expect(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size(),
         L"the system does not take the clicks");
}

std::wstring ReadUtf8File(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::wstring text(bytes.size(), L'\0');
  text.resize(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                  static_cast<int>(text.size())));
  return text;
}

// A double click on a row's current name opens that document with the
// desktop's application for PDF files. The smoke prefix associates PDF
// files with this driver's --record-opened mode, which notes the path in
// the record file; the list and the program are as they were.
void CheckDoubleClick(Program& program, int row, const std::wstring& pdf_folder, const std::wstring& record_file,
                      const std::wstring& text_file) {
  const std::vector<std::wstring> cells = ListCells(program);
  const POINT centre = CellCentreOnScreen(program, row, kCurrentNameColumn);
  MoveCursor(centre);
  SendDoubleClick(centre);
  const std::wstring expected = pdf_folder + L"\\" + program.rows[row] + L"\n";
  WaitUntil([&] { return !ReadUtf8File(record_file).empty(); },
            L"a double click on a current name does not open the document");
  // The first click selects the row under the cursor alone.
  const LRESULT selected = Send(program.list, LVM_GETNEXTITEM, -1, LVNI_SELECTED);
  const LRESULT selected_count = Send(program.list, LVM_GETSELECTEDCOUNT, 0, 0);
  Expect(selected == row && selected_count == 1, L"the double click did not fall on row " + std::to_wstring(row) +
                                                     L" alone: " + std::to_wstring(selected_count) +
                                                     L" rows selected, the first " + std::to_wstring(selected));
  ExpectText(ReadUtf8File(record_file), expected, L"the document opened by the double click");
  Send(program.window, WM_NULL, 0, 0);
  Expect(WaitForSingleObject(program.process.hProcess, 0) == WAIT_TIMEOUT, L"the program ended after the double click");
  Expect(ListCells(program) == cells, L"the rename list changed after the double click");
  Expect(OwnedWindow(program) == nullptr, L"a window over the main window after the double click");
  Expect(!FileExists(text_file), L"the double click wrote " + text_file + L" (the text viewer ran instead)");
  Say(L"a double click on a current name opens its document");
}

struct CaptionSearch {
  DWORD process_id;
  HWND owner;
  const wchar_t* caption;
  HWND found = nullptr;
};

// The caption of a window that may be going away meanwhile (a message box
// just answered): empty when it does not answer.
std::wstring CaptionIfAny(HWND window) {
  std::vector<wchar_t> buffer(256, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                           SMTO_ABORTIFHUNG, kMessageTimeoutMs, &copied)) {
    return std::wstring();
  }
  return buffer.data();
}

BOOL CALLBACK FindOwnedWindowCalled(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<CaptionSearch*>(parameter);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == search->process_id && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner &&
      CaptionIfAny(window) == search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The visible window of the program owned by `owner` with this caption.
HWND WaitForOwnedWindow(const Program& program, HWND owner, const wchar_t* caption, const std::wstring& what) {
  CaptionSearch search{program.process.dwProcessId, owner, caption};
  WaitUntil(
      [&] {
        EnumWindows(&FindOwnedWindowCalled, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      what);
  return search.found;
}

HWND ProgressWindowNow(const Program& program) {
  CaptionSearch search{program.process.dwProcessId, program.window, L"処理中"};
  EnumWindows(&FindOwnedWindowCalled, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Sets the folder edit's text while the list holds `proposed` names not
// renamed: the question comes up during the text's EN_CHANGE, so the text is
// sent from a thread of its own while this one answers はい.
void SetFolderDroppingNames(Program& program, const std::wstring& folder, int proposed) {
  struct Sending {
    HWND edit;
    const std::wstring* text;
  } sending{Control(program.window, kFolderEditId), &folder};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* parameter) -> DWORD {
        auto* job = static_cast<Sending*>(parameter);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(job->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(job->text->c_str()), SMTO_NORMAL,
                            kStepTimeoutMs, &result);
        return 0;
      },
      &sending, 0, nullptr);
  Expect(thread != nullptr, L"cannot start a thread");
  HWND question = WaitForOwnedWindow(program, program.window, L"確認", L"no question before the names are dropped");
  ExpectText(WindowText(GetDlgItem(question, kMessageTextId)),
             L"リネームしていない名前が " + std::to_wstring(proposed) + L" 件あります。破棄しますか？",
             L"the question before another folder drops names");
  PostMessageW(Control(question, IDYES), BM_CLICK, 0, 0);
  WaitForSingleObject(thread, kStepTimeoutMs);
  CloseHandle(thread);
}

// F5 with a name not renamed asks first: いいえ keeps the name, はい drops it.
void CheckDropQuestion(Program& program, int row) {
  const std::wstring proposed = ListCell(program.list, *program.remote, row, 0);
  Expect(proposed != program.rows[row], L"row " + std::to_wstring(row) + L" holds no proposed name");
  for (const int answer : {IDNO, IDYES}) {
    PressKey(program.list, VK_F5);
    HWND question = WaitForOwnedWindow(program, program.window, L"確認", L"F5 does not ask about the proposed name");
    ExpectText(WindowText(GetDlgItem(question, kMessageTextId)),
               L"リネームしていない名前が 1 件あります。破棄しますか？", L"the question before F5");
    PostMessageW(Control(question, answer), BM_CLICK, 0, 0);
    WaitUntil([&] { return !IsWindow(question) && IsWindowEnabled(program.window); }, L"the question does not close");
    const std::wstring expected = answer == IDNO ? proposed : program.rows[row];
    WaitUntil([&] { return ListCell(program.list, *program.remote, row, 0) == expected; },
              answer == IDNO ? L"いいえ does not keep the proposed name" : L"はい does not drop the proposed name");
  }
  Say(L"F5 asks before a proposed name is dropped: いいえ kept it, はい dropped it");
}

// A control's rectangle in its dialog's client area.
RECT ClientRectOf(HWND dialog, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The frame made larger: the list takes the room, the folder edit grows in
// width, the buttons and the status line move down; never smaller than the
// template. Returns the client size, which the settings file keeps.
SIZE CheckResize(Program& program) {
  HWND window = program.window;
  const RECT list = ClientRectOf(window, program.list);
  const RECT edit = ClientRectOf(window, Control(window, kFolderEditId));
  const RECT button = ClientRectOf(window, Control(window, kExecuteRenameId));
  const RECT status = ClientRectOf(window, Control(window, kStatusLineId));
  RECT frame{};
  GetWindowRect(window, &frame);
  // At the desktop's corner, so that the grown window stays on the screen
  // and in the screenshot.
  constexpr int kWider = 200, kTaller = 140;
  Expect(SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + kWider, frame.bottom - frame.top + kTaller,
                      SWP_NOZORDER) != 0,
         L"cannot resize the main window");
  WaitUntil([&] { return ClientRectOf(window, program.list).right == list.right + kWider; },
            L"the list does not grow with the window");
  const RECT grown_list = ClientRectOf(window, program.list);
  Expect(grown_list.bottom == list.bottom + kTaller && grown_list.left == list.left && grown_list.top == list.top,
         L"the list does not take the new room");
  const RECT grown_edit = ClientRectOf(window, Control(window, kFolderEditId));
  Expect(grown_edit.right == edit.right + kWider && grown_edit.top == edit.top, L"the folder edit does not grow in width");
  const RECT moved_button = ClientRectOf(window, Control(window, kExecuteRenameId));
  Expect(moved_button.top == button.top + kTaller && moved_button.left == button.left,
         L"リネーム実行 does not keep its place along the bottom");
  const RECT moved_status = ClientRectOf(window, Control(window, kStatusLineId));
  Expect(moved_status.top == status.top + kTaller && moved_status.right == status.right + kWider,
         L"the status line does not keep its place along the bottom");
  RECT client{};
  GetClientRect(window, &client);
  // Smaller than the template: held at the template's size.
  SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT least{};
  GetWindowRect(window, &least);
  Expect(least.right - least.left == frame.right - frame.left && least.bottom - least.top == frame.bottom - frame.top,
         L"the window goes below its template's size");
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + kWider, frame.bottom - frame.top + kTaller,
               SWP_NOMOVE | SWP_NOZORDER);
  Say(L"the window grew by " + std::to_wstring(kWider) + L" x " + std::to_wstring(kTaller) +
      L" pixels: the list took the room, the buttons and the status line moved down");
  return SIZE{client.right, client.bottom};
}

// The program's thread held still (SuspendThread) while `step` runs, so
// that what the step posts is all the program finds when it goes on.
template <class Step>
void WithProgramHeld(const Program& program, Step step) {
  Expect(SuspendThread(program.process.hThread) != static_cast<DWORD>(-1), L"cannot hold the program's thread");
  step();
  ResumeThread(program.process.hThread);
}

// Generation over a folder whose first two entries are folders (they cannot
// be loaded) and many documents after them: held past half a second, the
// generation opens its progress window; キャンセル stops it; one box then
// names the two folders, and the status line says where it stopped.
void CheckGenerationCancel(Program& program, const Arguments& arguments) {
  HWND edit = Control(program.window, kFolderEditId);
  const std::wstring folder = WindowText(edit);
  // EN_CHANGE refreshes the list before the answer comes back.
  Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(arguments.generation_folder.c_str()));
  const int rows = static_cast<int>(Send(program.list, LVM_GETITEMCOUNT, 0, 0));
  std::vector<std::wstring> names;
  std::vector<int> folders;
  for (int row = 0; row < rows; ++row) {
    names.push_back(ListCell(program.list, *program.remote, row, kCurrentNameColumn));
    const std::wstring path = arguments.work_folder + L"\\" + arguments.generation_folder + L"\\" + names.back();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) folders.push_back(row);
  }
  Expect(folders == std::vector<int>{0, 1} && rows > 100,
         L"the generation folder must hold two folders as first entries and many documents after them");

  PostMessageW(Control(program.window, kGenerateNamesId), BM_CLICK, 0, 0);
  HWND question = WaitForOwnedWindow(program, program.window, L"確認", L"the generation does not ask about every file");
  PostMessageW(Control(question, IDYES), BM_CLICK, 0, 0);
  WaitUntil([&] { return !IsWindow(question); }, L"the question does not close");
  // Held past the half second: the next document opens the progress window.
  WithProgramHeld(program, [] { Sleep(600); });
  HWND progress = nullptr;
  const ULONGLONG deadline = GetTickCount64() + kStepTimeoutMs;
  while (!(progress = ProgressWindowNow(program))) {
    Expect(GetTickCount64() < deadline, L"no progress window after half a second");
  }
  WithProgramHeld(program, [&] { PostMessageW(Control(progress, IDCANCEL), BM_CLICK, 0, 0); });
  HWND summary = WaitForOwnedWindow(program, program.window, L"確認", L"no box names the folders after キャンセル");
  ExpectText(WindowText(GetDlgItem(summary, kMessageTextId)),
             L"2 件の文書を読めませんでした。\n" + names[0] + L": ファイルを開けません。\n" + names[1] +
                 L": ファイルを開けません。",
             L"the summary of the documents that could not be read");
  PostMessageW(Control(summary, IDOK), BM_CLICK, 0, 0);
  WaitUntil([&] { return !IsWindow(progress) && IsWindowEnabled(program.window); },
            L"キャンセル does not close the progress window and give the main window back");
  // The grown window with the names and the status line.
  LetPaint(program.window);
  SaveScreenshot(program.window, arguments.screenshots + L"\\generation.bmp");
  Expect(OwnedWindow(program) == nullptr, L"a window over the main window after キャンセル");

  // "キャンセルしました (STOP / ROWS)": the rows before STOP named, the others not.
  const std::wstring status = WindowText(Control(program.window, kStatusLineId));
  const std::wstring prefix = L"キャンセルしました (", suffix = L" / " + std::to_wstring(rows) + L")";
  Expect(status.rfind(prefix, 0) == 0 && status.size() > prefix.size() + suffix.size() &&
             status.compare(status.size() - suffix.size(), suffix.size(), suffix) == 0,
         L"the status line after キャンセル was \"" + status + L"\"");
  const int stop = std::stoi(status.substr(prefix.size()));
  Expect(stop >= 2 && stop < rows, L"the generation stopped at " + std::to_wstring(stop));
  for (int row = 0; row < rows; ++row) {
    const std::wstring& name = names[row];
    const bool named = row >= 2 && row < stop;
    ExpectText(ListCell(program.list, *program.remote, row, 0),
               named ? arguments.generated_prefix + name.substr(0, name.size() - 4) : name,
               L"row " + std::to_wstring(row) + L" after キャンセル at row " + std::to_wstring(stop));
  }
  Say(L"the progress window opened after half a second, キャンセル stopped the generation at " +
      std::to_wstring(stop) + L" / " + std::to_wstring(rows) + L", one box named the two folders");

  // The names generated are asked about before another folder drops them.
  SetFolderDroppingNames(program, folder, stop - 2);
  CheckListRows(program.list, *program.remote, program.rows);
}

std::vector<std::wstring> SplitAtBars(const std::wstring& text) {
  std::vector<std::wstring> parts;
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find(L'|', start);
    parts.push_back(text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
    if (bar == std::wstring::npos) return parts;
    start = bar + 1;
  }
}

// The recognition row's generation: the worker program started by the
// window, the progress window's page count, and the names from the words.
void CheckRecognitionGeneration(Program& program, const Arguments& arguments) {
  HWND combo = Control(program.window, kDeviceComboId);
  const LRESULT row_before = Send(combo, CB_GETCURSEL, 0, 0);
  auto choose = [&](LRESULT row) {
    Send(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    Send(program.window, WM_COMMAND, MAKEWPARAM(kDeviceComboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  };
  choose(static_cast<LRESULT>(kDeviceRows.size()) - 1);
  HWND edit = Control(program.window, kFolderEditId);
  const std::wstring folder = WindowText(edit);
  Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(arguments.ocr_folder.c_str()));
  const std::vector<std::wstring> expected = SplitAtBars(arguments.ocr_names);
  const int rows = static_cast<int>(Send(program.list, LVM_GETITEMCOUNT, 0, 0));
  Expect(rows == static_cast<int>(expected.size()), L"the recognition folder lists " + std::to_wstring(rows) + L" rows");

  PostMessageW(Control(program.window, kGenerateNamesId), BM_CLICK, 0, 0);
  HWND question = WaitForOwnedWindow(program, program.window, L"確認", L"the generation does not ask about every file");
  PostMessageW(Control(question, IDYES), BM_CLICK, 0, 0);
  HWND progress = WaitForOwnedWindow(program, program.window, L"処理中", L"no progress window over the recognition");
  // The last count the window showed before it closed.
  std::wstring pages_line;
  // The window can close between any two of these calls: a missing line
  // then means it has gone, not that it never had one.
  while (IsWindow(progress)) {
    HWND pages = GetDlgItem(progress, kProgressPagesId);
    const std::wstring line = pages ? CaptionIfAny(pages) : std::wstring();
    if (!line.empty()) pages_line = line;
    Sleep(20);
  }
  WaitUntil([&] { return IsWindowEnabled(program.window); }, L"the main window does not come back after the generation");
  // The pages found grow as the workers open documents, and the window is
  // drawn at intervals: on two processors the last line drawn can be
  // "4 / 4" of the 7 pages. It must count pages done of pages found, never
  // more than there are.
  const std::wstring prefix = L"文字認識しています (", suffix = L" ページ)";
  const bool framed = pages_line.rfind(prefix, 0) == 0 && pages_line.size() > prefix.size() + suffix.size() &&
                      pages_line.compare(pages_line.size() - suffix.size(), suffix.size(), suffix) == 0;
  unsigned done = 0, found = 0;
  wchar_t rest = 0;
  const bool counted =
      framed && swscanf(pages_line.c_str() + prefix.size(), L"%u / %u %lc", &done, &found, &rest) == 3;
  Expect(counted && done >= 1 && done <= found && found <= std::stoul(arguments.ocr_pages),
         L"the progress window's page line was \"" + pages_line + L"\"");
  for (int row = 0; row < rows; ++row) {
    ExpectText(ListCell(program.list, *program.remote, row, 0), expected[row],
               L"row " + std::to_wstring(row) + L" of the recognition row's generation");
  }
  Say(L"the recognition row named " + std::to_wstring(rows) + L" documents; the progress window showed \"" +
      pages_line + L"\"");
  choose(row_before);
  // Every row holds a proposed name: going back to the folder asks first.
  SetFolderDroppingNames(program, folder, rows);
  CheckListRows(program.list, *program.remote, program.rows);
}

void CloseWithEscape(Program& program) {
  HWND focus = FocusedWindow(program.process.dwThreadId);
  PressKey(focus ? focus : program.window, VK_ESCAPE);
  Expect(WaitForSingleObject(program.process.hProcess, kStepTimeoutMs) == WAIT_OBJECT_0,
         L"the program did not end after Esc");
  DWORD exit_code = 0;
  GetExitCodeProcess(program.process.hProcess, &exit_code);
  Expect(exit_code == 0, L"the program ended with exit code " + std::to_wstring(exit_code));
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void Run(const Arguments& arguments) {
  const Settings settings = ReadSettings(arguments.work_folder + L"\\kestrune.ini");
  const std::string settings_bytes = ReadBytes(arguments.work_folder + L"\\kestrune.ini");
  const std::wstring pdf_folder = settings.target_folder.find(L':') == std::wstring::npos
                                      ? arguments.work_folder + L"\\" + settings.target_folder
                                      : settings.target_folder;

  Program program;
  program.rows = arguments.names;
  std::wstring command_line = Quoted(arguments.program);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const ULONGLONG started = GetTickCount64();
  Expect(CreateProcessW(arguments.program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        arguments.work_folder.c_str(), &startup, &program.process),
         L"cannot start " + arguments.program);
  try {
    program.window = WaitForMainWindow(program.process);
    WaitForInputIdle(program.process.hProcess, kStepTimeoutMs);
    Say(L"main window after " + std::to_wstring(GetTickCount64() - started) + L" ms");
    program.list = Control(program.window, kRenameListId);
    program.remote = std::make_unique<RemoteBuffer>(program.process.hProcess, kRemoteBytes);

    CheckStartState(program, settings);
    CheckRefresh(program, pdf_folder, arguments.added_name);
    CheckFolderTyping(program);
    CheckNewlineBox(program, settings.add_newline);
    CheckLabelEdit(program, 1);
    CheckSearch(program, arguments);
    LetPaint(program.window);
    SaveScreenshot(program.window, arguments.screenshots + L"\\main-window.bmp");
    Say(L"screenshots saved");
    const std::wstring text_file = arguments.work_folder + L"\\kestrune_temp.txt";
    CheckMultipleSelectionMessage(program, text_file);
    CheckUndoMenu(program);
    CheckSelectAll(program);
    CheckDoubleClick(program, 2, pdf_folder, arguments.opened_record, text_file);
    CheckDropQuestion(program, 1);
    const SIZE size = CheckResize(program);
    CheckGenerationCancel(program, arguments);
    if (!arguments.ocr_folder.empty()) CheckRecognitionGeneration(program, arguments);
    program.remote.reset();
    CloseWithEscape(program);
    // The settings file as it was read, and the size the user gave the
    // window.
    const std::string written = ReadBytes(arguments.work_folder + L"\\kestrune.ini");
    const std::string expected = settings_bytes + "\r\nWINDOW_WIDTH=" + std::to_string(size.cx) +
                                 "\r\nWINDOW_HEIGHT=" + std::to_string(size.cy);
    Expect(written == expected, L"the settings file written at the end is not the one read with the window's size");
    Say(L"the settings file kept its lines and added WINDOW_WIDTH=" + std::to_wstring(size.cx) + L", WINDOW_HEIGHT=" +
        std::to_wstring(size.cy));
    Say(L"Esc ended the program (exit code 0) after " + std::to_wstring(GetTickCount64() - started) + L" ms");
  } catch (...) {
    // The program is ours: it does not outlive a failed check.
    program.remote.reset();
    if (WaitForSingleObject(program.process.hProcess, 0) != WAIT_OBJECT_0)
      TerminateProcess(program.process.hProcess, 1);
    CloseHandle(program.process.hThread);
    CloseHandle(program.process.hProcess);
    throw;
  }
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
}

// --program P --work W --screenshots S --added NAME --search WORD --hit NAME
// --opened RECORD --generation FOLDER --generated PREFIX followed by the
// listed names.
Arguments ParseArguments(int argc, wchar_t** argv) {
  Arguments arguments;
  const std::array<std::pair<const wchar_t*, std::wstring*>, 9> options = {{
      {L"--program", &arguments.program},
      {L"--work", &arguments.work_folder},
      {L"--screenshots", &arguments.screenshots},
      {L"--added", &arguments.added_name},
      {L"--search", &arguments.search_word},
      {L"--hit", &arguments.search_hit},
      {L"--opened", &arguments.opened_record},
      {L"--generation", &arguments.generation_folder},
      {L"--generated", &arguments.generated_prefix},
  }};
  for (int index = 1; index < argc; ++index) {
    const std::wstring argument = argv[index];
    bool option = false;
    for (const auto& [name, value] : options) {
      if (argument == name && index + 1 < argc) {
        *value = argv[++index];
        option = true;
      }
    }
    if (!option) arguments.names.push_back(argument);
  }
  for (const auto& [name, value] : options) Expect(!value->empty(), std::wstring(name) + L" is missing");
  // The recognition row's step, when its three options are given.
  const std::array<std::pair<const wchar_t*, std::wstring*>, 3> ocr_options = {{
      {L"--ocr-folder", &arguments.ocr_folder},
      {L"--ocr-pages", &arguments.ocr_pages},
      {L"--ocr-names", &arguments.ocr_names},
  }};
  std::vector<std::wstring> rest;
  for (std::size_t index = 0; index < arguments.names.size(); ++index) {
    bool option = false;
    for (const auto& [name, value] : ocr_options) {
      if (arguments.names[index] == name && index + 1 < arguments.names.size()) {
        *value = arguments.names[++index];
        option = true;
      }
    }
    if (!option) rest.push_back(arguments.names[index]);
  }
  arguments.names = rest;
  Expect(arguments.ocr_folder.empty() == arguments.ocr_names.empty() &&
             arguments.ocr_folder.empty() == arguments.ocr_pages.empty(),
         L"--ocr-folder, --ocr-pages and --ocr-names go together");
  Expect(!arguments.names.empty(), L"no listed names");
  return arguments;
}

// The --record-opened mode.
int RecordOpened(const std::wstring& record, const std::wstring& path) {
  std::ofstream file(record.c_str(), std::ios::binary | std::ios::app);
  file << Utf8(path) << '\n';
  return file.good() ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wstring(argv[1]) == L"--record-opened") return RecordOpened(argv[2], argv[3]);
  try {
    Run(ParseArguments(argc, argv));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "kestrune_smoke: FAILED: %s\n", failure.what());
    return 1;
  }
  std::puts("kestrune_smoke: passed");
  return 0;
}
