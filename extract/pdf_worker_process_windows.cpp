#include "extract/pdf_worker_process_windows.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <string>
#include <vector>

#include "encoding/wide.h"

namespace extract {
namespace {

void CloseIfOpen(void*& handle) {
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

// This process's environment as a block for CreateProcessW, with
// OMP_THREAD_LIMIT=1 in place of any value of its own (as on Linux: one
// recognition thread per worker, the documents being read by several).
std::vector<wchar_t> WorkerEnvironment() {
  std::vector<wchar_t> block;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
      std::wstring name(entry, wcscspn(entry, L"="));
      std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towupper(c); });
      if (name == L"OMP_THREAD_LIMIT") continue;
      block.insert(block.end(), entry, entry + wcslen(entry) + 1);
    }
    FreeEnvironmentStringsW(strings);
  }
  const std::wstring limit = L"OMP_THREAD_LIMIT=1";
  block.insert(block.end(), limit.c_str(), limit.c_str() + limit.size() + 1);
  block.push_back(L'\0');
  return block;
}

// A named pipe (anonymous ones cannot be waited on with a deadline): this
// side overlapped, the worker's side an ordinary inheritable handle.
bool MakePipe(bool worker_reads, HANDLE& ours, HANDLE& theirs) {
  static std::atomic<unsigned> serial{0};
  const std::wstring name = L"\\\\.\\pipe\\kestrune-worker-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(serial++) + L"-" + std::to_wstring(GetTickCount64());
  ours = CreateNamedPipeW(name.c_str(),
                          (worker_reads ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND) | FILE_FLAG_OVERLAPPED |
                              FILE_FLAG_FIRST_PIPE_INSTANCE,
                          PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 65536, 65536, 0, nullptr);
  if (ours == INVALID_HANDLE_VALUE) {
    ours = nullptr;
    return false;
  }
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  theirs = CreateFileW(name.c_str(), worker_reads ? GENERIC_READ : GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                       0, nullptr);
  if (theirs == INVALID_HANDLE_VALUE) {
    CloseHandle(ours);
    ours = theirs = nullptr;
    return false;
  }
  return true;
}

// A job that kills its processes when its last handle, this process's, is
// closed (by Stop, or by the system when this process ends, crashed or
// not), and ends a process that crashes at once, without the system's
// crash dialog. The worker sets its memory limit itself, in a job of its
// own inside this one (pdf_worker/worker_setup_windows.cpp).
HANDLE MakeJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

}  // namespace

bool PdfWorkerProcess::Start(const std::string& program) {
  Stop();
  HANDLE worker_stdin = nullptr;
  HANDLE worker_stdout = nullptr;
  HANDLE request = nullptr;
  HANDLE answer = nullptr;
  if (!MakePipe(true, request, worker_stdin)) return false;
  request_pipe_ = request;
  if (!MakePipe(false, answer, worker_stdout)) {
    CloseHandle(worker_stdin);
    CloseAll();
    return false;
  }
  answer_pipe_ = answer;
  event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  job_ = MakeJob();

  // The worker inherits its two pipe ends and nothing else, whatever other
  // threads make inheritable meanwhile.
  HANDLE inherited[] = {worker_stdin, worker_stdout};
  SIZE_T attribute_bytes = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attribute_bytes);
  std::vector<unsigned char> attribute_storage(attribute_bytes);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_storage.data());
  bool started = false;
  PROCESS_INFORMATION info{};
  if (event_ && job_ && InitializeProcThreadAttributeList(attributes, 1, 0, &attribute_bytes)) {
    if (UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                  nullptr, nullptr)) {
      STARTUPINFOEXW startup{};
      startup.StartupInfo.cb = sizeof startup;
      startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
      startup.StartupInfo.hStdInput = worker_stdin;
      startup.StartupInfo.hStdOutput = worker_stdout;
      startup.StartupInfo.hStdError = nullptr;  // the worker writes nothing there
      startup.lpAttributeList = attributes;
      const std::wstring path = encoding::WideFromUtf8(program);
      std::wstring command_line = L"\"" + path + L"\"";
      std::vector<wchar_t> environment = WorkerEnvironment();
      // Suspended until it is in the job, so that none of its life is outside it.
      started = CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                               CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT |
                                   EXTENDED_STARTUPINFO_PRESENT,
                               environment.data(), nullptr, &startup.StartupInfo, &info) != 0;
    }
    DeleteProcThreadAttributeList(attributes);
  }
  CloseHandle(worker_stdin);
  CloseHandle(worker_stdout);
  if (!started) {
    CloseAll();
    return false;
  }
  process_ = info.hProcess;
  const bool in_job = AssignProcessToJobObject(job_, info.hProcess) != 0;
  if (!in_job || ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
    CloseHandle(info.hThread);
    Stop();
    return false;
  }
  CloseHandle(info.hThread);
  return true;
}

bool PdfWorkerProcess::Running() {
  if (!process_) return false;
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) return true;
  CloseAll();
  return false;
}

bool PdfWorkerProcess::Transfer(bool writing, unsigned char* data, std::size_t size, Deadline deadline,
                                const std::atomic<bool>* cancel) {
  HANDLE pipe = writing ? request_pipe_ : answer_pipe_;
  if (!pipe) return false;
  while (size > 0) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_;
    ResetEvent(event_);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 20));
    const BOOL finished = writing ? WriteFile(pipe, data, chunk, nullptr, &overlapped)
                                  : ReadFile(pipe, data, chunk, nullptr, &overlapped);
    if (!finished && GetLastError() != ERROR_IO_PENDING) return false;  // the worker has gone
    bool completed = false;
    for (;;) {
      if (cancel && cancel->load()) break;
      auto left = deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) break;
      if (cancel && left > kCancelSlice) left = kCancelSlice;
      const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      const DWORD wait = milliseconds >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(milliseconds);
      if (WaitForSingleObject(event_, wait) == WAIT_OBJECT_0) {
        completed = true;
        break;
      }
    }
    DWORD moved = 0;
    if (!completed) {
      // Late or no longer wanted: the transfer is taken back before its
      // buffer goes.
      CancelIoEx(pipe, &overlapped);
      GetOverlappedResult(pipe, &overlapped, &moved, TRUE);
      return false;
    }
    if (!GetOverlappedResult(pipe, &overlapped, &moved, FALSE) || moved == 0) return false;
    data += moved;
    size -= moved;
  }
  return true;
}

bool PdfWorkerProcess::Write(std::span<const unsigned char> bytes, Deadline deadline,
                             const std::atomic<bool>* cancel) {
  return Transfer(true, const_cast<unsigned char*>(bytes.data()), bytes.size(), deadline, cancel);
}

bool PdfWorkerProcess::Read(std::span<unsigned char> bytes, Deadline deadline, const std::atomic<bool>* cancel) {
  return Transfer(false, bytes.data(), bytes.size(), deadline, cancel);
}

void PdfWorkerProcess::Stop() {
  if (process_) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
  }
  CloseAll();
}

void PdfWorkerProcess::CloseAll() {
  CloseIfOpen(request_pipe_);
  CloseIfOpen(answer_pipe_);
  CloseIfOpen(event_);
  CloseIfOpen(process_);
  CloseIfOpen(job_);  // kills whatever of the worker is left
}

}  // namespace extract
