#include "ui/win32/native_dialog_template.h"

#include <windows.h>

#include <string>

#include "ui/win32/native_text.h"

namespace ui::win32 {
namespace {

// Predefined window classes are named by ordinal in a template.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kComboBoxClass = 0x0085;
constexpr wchar_t kListViewClass[] = L"SysListView32";
constexpr wchar_t kProgressBarClass[] = L"msctls_progress32";

class TemplateWriter {
 public:
  void Word(WORD value) { m_words.push_back(value); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
  // A zero-terminated UTF-16 string.
  void String(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  // 0xFFFF and the ordinal of a predefined class.
  void Ordinal(WORD ordinal) {
    Word(0xFFFF);
    Word(ordinal);
  }
  // Every item starts on a DWORD boundary.
  void AlignToDword() {
    if (m_words.size() % 2 != 0) Word(0);
  }
  std::vector<std::uint16_t> Take() { return std::move(m_words); }

 private:
  std::vector<std::uint16_t> m_words;
};

struct ItemStyles {
  DWORD style;
  DWORD extended_style;
};

ItemStyles ControlStyles(const NativeControlTemplate& control) {
  ItemStyles styles{control.style | WS_CHILD | WS_VISIBLE, 0};
  if (control.kind == NativeControlKind::CheckBox && (styles.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
    styles.style = (styles.style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_CHECKBOX;
  }
  // The dialog manager of Windows draws a bordered edit or list with the
  // sunken client edge for programs made for Windows 4.0 and later; Wine's
  // draws a flat line. Asking for the edge gives the same look on both.
  const bool framed = control.kind == NativeControlKind::Edit || control.kind == NativeControlKind::ListView;
  if (framed && (styles.style & WS_BORDER)) {
    styles.style &= ~static_cast<DWORD>(WS_BORDER);
    styles.extended_style |= WS_EX_CLIENTEDGE;
  }
  return styles;
}

void WriteClass(TemplateWriter& writer, NativeControlKind kind) {
  switch (kind) {
    case NativeControlKind::PushButton:
    case NativeControlKind::CheckBox:
      writer.Ordinal(kButtonClass);
      return;
    case NativeControlKind::Edit:
      writer.Ordinal(kEditClass);
      return;
    case NativeControlKind::Static:
      writer.Ordinal(kStaticClass);
      return;
    case NativeControlKind::ComboBox:
      writer.Ordinal(kComboBoxClass);
      return;
    case NativeControlKind::ListView:
      writer.String(kListViewClass);
      return;
    case NativeControlKind::ProgressBar:
      writer.String(kProgressBarClass);
      return;
  }
}

}  // namespace

std::vector<std::uint16_t> BuildDialogTemplate(const NativeDialogTemplate& layout) {
  TemplateWriter writer;
  // DLGTEMPLATEEX.
  writer.Word(1);       // dlgVer
  writer.Word(0xFFFF);  // signature: the extended layout
  writer.Dword(0);      // helpID
  writer.Dword(layout.extended_style);
  writer.Dword((layout.style & ~static_cast<DWORD>(WS_VISIBLE)) | DS_SETFONT);
  writer.Word(static_cast<WORD>(layout.controls.size()));
  writer.Short(layout.x);
  writer.Short(layout.y);
  writer.Short(layout.width);
  writer.Short(layout.height);
  writer.Word(0);  // no menu resource: the bar is made with CreateMenu
  writer.Word(0);  // the dialog box class
  writer.String(WideFromUtf8(layout.caption_utf8));
  // DS_SETFONT: points, weight, italic and character set, face name.
  writer.Short(layout.font_points);
  writer.Word(FW_NORMAL);
  writer.Word(static_cast<WORD>(FALSE | (DEFAULT_CHARSET << 8)));
  writer.String(WideFromUtf8(layout.font_name_utf8));

  for (const NativeControlTemplate& control : layout.controls) {
    // DLGITEMTEMPLATEEX.
    const ItemStyles styles = ControlStyles(control);
    writer.AlignToDword();
    writer.Dword(0);  // helpID
    writer.Dword(styles.extended_style);
    writer.Dword(styles.style);
    writer.Short(control.x);
    writer.Short(control.y);
    writer.Short(control.width);
    writer.Short(control.height);
    writer.Dword(static_cast<DWORD>(control.id));
    WriteClass(writer, control.kind);
    writer.String(WideFromCp932(control.text_cp932));
    writer.Word(0);  // no creation data
  }
  return writer.Take();
}

}  // namespace ui::win32
