// Linux: the desktop's text files are UTF-8, and a Shift_JIS rule file is
// offered its UTF-8 form before an editor opens it.
#include "window/desktop/desktop_text.h"

#include <cstdio>

#include "encoding/cp932.h"
#include "files/file_system.h"
#include "rules/rule_file.h"
#include "ui/win_types.h"
#include "window/desktop/desktop.h"
#include "window/desktop/rule_file_conversion.h"
#include "window/desktop/start_options.h"
#include "texts/texts.h"
#include "texts/window_texts.h"

namespace app {
namespace {

// The whole file, or nothing when it cannot be read.
bool ReadWholeFile(const std::string& native_path, std::string& bytes) {
  std::FILE* file = files::OpenNativeFile(native_path, "rb");
  if (!file) return false;
  const bool read = files::ReadAll(file, bytes);
  std::fclose(file);
  return read;
}

}  // namespace

std::string DesktopText(std::string_view cp932) {
  return encoding::Cp932ToUtf8(cp932.substr(0, cp932.find('\0'))).text;
}

std::string NewRuleFileBytes() {
  return std::string(rules::kUtf8ByteOrderMark) + encoding::Cp932ToUtf8(ExampleRuleFile()).text;
}

void OfferRuleFileConversion(const std::string& native_path) {
  std::string bytes;
  if (!ReadWholeFile(native_path, bytes)) return;
  if (rules::DetectRuleFileEncoding(bytes) != rules::RuleFileEncoding::kCp932) return;
  // Bytes that form no CP932 character have no UTF-8 form either: such a
  // file is not Shift_JIS text to convert, and opens as it is.
  const encoding::Conversion utf8 = encoding::Cp932ToUtf8(bytes);
  if (!utf8.exact) return;
  const int answer =
      ShowMessage(texts::ConvertShiftJisRuleFileQuestion().Sjis(),
                  texts::Confirm().Sjis(), MB_YESNO);
  if (answer != IDYES) return;
  // A file changed while the question was open is not the one asked about:
  // it opens as it is now.
  std::string now;
  if (!ReadWholeFile(native_path, now) || now != bytes) return;
  if (!ConvertRuleFileToUtf8(native_path, bytes, std::string(rules::kUtf8ByteOrderMark) + utf8.text)) {
    ShowMessage(texts::RuleFileNotConverted().Sjis(), "Error",
                MB_OK);
  }
}

}  // namespace app
