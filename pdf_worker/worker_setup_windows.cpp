#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <string>

#include <poppler-global.h>

#include "encoding/wide.h"
#include "extract/pdf_worker_location_windows.h"
#include "pdf_worker/worker_setup.h"

namespace pdf_worker {
namespace {

// The job of this process's memory limit: its own, inside the engine's
// (which kills the worker when the engine lets go of it, and which the
// worker cannot change). Null when the system cannot nest jobs.
HANDLE g_memory_job = nullptr;

// A folder's path for libraries that open files with the narrow functions
// (the system's code page): as it is when it is ASCII, else its short form,
// which is.
std::string NarrowFolder(const std::wstring& folder) {
  std::wstring usable = folder;
  if (folder.find_first_not_of(L"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                               L" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                               L"abcdefghijklmnopqrstuvwxyz{|}~") != std::wstring::npos) {
    std::wstring short_form(MAX_PATH, L'\0');
    const DWORD length = GetShortPathNameW(folder.c_str(), short_form.data(), MAX_PATH);
    if (length > 0 && length < MAX_PATH) usable.assign(short_form.c_str(), length);
  }
  return encoding::Utf8FromWide(usable);
}

}  // namespace

void PrepareWorkerProcess() {
  // The frames are bytes: no CR LF translation on the two pipes.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  // The engine gives no stderr; a crash ends the process without a dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  g_memory_job = CreateJobObjectW(nullptr, nullptr);
  if (g_memory_job && !AssignProcessToJobObject(g_memory_job, GetCurrentProcess())) {
    CloseHandle(g_memory_job);
    g_memory_job = nullptr;
  }

  // The data shipped beside the program: poppler's tables of the Japanese
  // character collections (before the first document, as poppler wants),
  // and the language data of the recognition row unless TESSDATA_PREFIX
  // names another folder. Missing data is told per document, as on Linux.
  const std::wstring folder = extract::ExecutableFolder();
  poppler::set_data_dir(NarrowFolder(folder + L"poppler-data"));
  if (const wchar_t* chosen = _wgetenv(L"TESSDATA_PREFIX"); !chosen || !*chosen) {
    _wputenv_s(L"TESSDATA_PREFIX", encoding::WideFromUtf8(NarrowFolder(folder + L"tessdata")).c_str());
  }
}

void BoundMemory(std::uint64_t document_bytes, bool recognise) {
  if (!g_memory_job) return;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  limits.ProcessMemoryLimit = static_cast<SIZE_T>(kWorkBytes + (recognise ? kRecognitionBytes : 0) + document_bytes);
  SetInformationJobObject(g_memory_job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

void BoundPageCpuTime(std::optional<std::uint32_t>) {}

std::chrono::nanoseconds DocumentClock() { return std::chrono::steady_clock::now().time_since_epoch(); }

}  // namespace pdf_worker
