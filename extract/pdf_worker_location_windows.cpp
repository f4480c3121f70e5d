/*
 * Looks for the worker with wide-character calls, so that a path outside the ANSI code page
 * survives, and converts what it finds to UTF-8 for the caller.
 */
#include "extract/pdf_worker_location_windows.h"

#include <windows.h>

#include "encoding/wide.h"

namespace extract {
namespace {

bool IsFile(const std::wstring& path) {
  // One call tells both a missing path and a folder; whether the file can be run is not checked
  // here.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::wstring ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that was cut off returns the full buffer size, so only a smaller length is whole: 260
    // characters are tried first, then 520.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut off: a longer buffer
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::optional<std::string> FindPdfWorkerProgram() {
  if (const wchar_t* chosen = _wgetenv(L"KESTRUNE_PDF_WORKER"); chosen && *chosen) {
    return encoding::Utf8FromWide(chosen);
  }
  if (const std::wstring folder = ExecutableFolder(); !folder.empty()) {
    const std::wstring beside = folder + L"kestrune-pdftext.exe";
    if (IsFile(beside)) return encoding::Utf8FromWide(beside);
  }
#ifdef KESTRUNE_PDF_WORKER_BUILD_PATH
  // The built-in path is already UTF-8: widened for the check only, returned unchanged.
  if (IsFile(encoding::WideFromUtf8(KESTRUNE_PDF_WORKER_BUILD_PATH))) return std::string(KESTRUNE_PDF_WORKER_BUILD_PATH);
#endif
  return std::nullopt;
}

}  // namespace extract
