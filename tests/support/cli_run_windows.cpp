// The runner of kestrune-cli on Windows: CreateProcessW with the arguments
// quoted as the runtime of the program splits them again, stdout and stderr
// to scratch files, and a job object for the memory limit.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "encoding/cp932.h"
#include "encoding/wide.h"
#include "tests/support/cli_run.h"
#include "tests/support/paths.h"

namespace test_support {
namespace {

// Binary mode keeps the bytes as the program wrote them; text mode would turn \r\n into \n. A file
// that cannot be opened reads as empty.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// One argument as the runtime's command-line splitting reads it back: in
// quotes when it is empty or holds blanks or quotes; a quote escaped by a
// backslash, and the backslashes before a quote (or the closing quote)
// doubled.
std::wstring Quoted(const std::wstring& argument) {
  // Backslashes alone need no quotes, since the splitting takes them literally unless a quote
  // follows: C:\a\b passes unchanged.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  // Counts the backslashes seen but not yet written; how many to write depends on the character
  // after them.
  std::size_t backslashes = 0;
  for (const wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n + 1: one becomes three, read back as one backslash
    // and a literal quote. Before other characters the count stays as it is.
    if (character == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += character;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

// kestrune-cli.exe stands beside the test program in the build folder (the
// build's own path is a Linux path, which a program under Wine cannot open).
std::wstring CliProgram() {
  const std::string built = KESTRUNE_CLI_PATH;
  if (built.empty()) throw std::runtime_error("kestrune-cli is not built");
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) throw std::runtime_error("cannot find the test program's folder");
    // A path that does not fit is cut off and the returned length equals the buffer size, so only
    // a smaller length proves the path whole. Otherwise the buffer doubles, from 260 characters to
    // 520 and so on.
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  const std::filesystem::path folder = std::filesystem::path(self).parent_path();
  // Only the file name is taken from the built path; the folder is that of the running test
  // program.
  return (folder / std::filesystem::path(built).filename()).wstring();
}

HANDLE CreateOutputFile(const std::string& path) {
  // TRUE makes the handle inheritable, without which the child could not use it as its stdout or
  // stderr. FILE_SHARE_READ allows the file to be opened for reading while it is still held for
  // writing.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE file = CreateFileW(encoding::WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  return file;
}

}  // namespace

bool AddressSpaceLimitHolds() {
  // Wine's ntdll exports wine_get_version and the one of Windows does not, so finding the function
  // means running under Wine.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
}

CliRun RunCli(const std::vector<std::string>& arguments, const std::string& working_folder,
              std::uint64_t address_space_limit_bytes) {
  const std::wstring program = CliProgram();
  const std::string scratch = MakeUniqueFolder("kestrune-cli-run-");
  const std::string out_path = scratch + "\\stdout";
  const std::string err_path = scratch + "\\stderr";

  // The program name needs no Quoted, because a Windows path cannot hold a quote; plain quotes
  // around it cover the blanks.
  std::wstring command_line = L"\"" + program + L"\"";
  for (const std::string& argument : arguments) {
    // Checked before the output files are opened, so that throwing here leaves no handle open.
    if (!encoding::IsValidUtf8(argument)) throw std::invalid_argument("a Windows command line carries text only");
    command_line += L" " + Quoted(encoding::WideFromUtf8(argument));
  }

  const HANDLE out = CreateOutputFile(out_path);
  const HANDLE err = CreateOutputFile(err_path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // With this flag the child takes its three standard handles from this structure; the null one
  // leaves it without a standard input.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out;
  startup.hStdError = err;

  // The memory limit: a job whose processes may commit no more than that.
  HANDLE job = nullptr;
  if (address_space_limit_bytes != 0) {
    job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
    limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limit.ProcessMemoryLimit = static_cast<SIZE_T>(address_space_limit_bytes);
    if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit)) {
      throw std::runtime_error("cannot set a memory limit");
    }
  }

  PROCESS_INFORMATION process{};
  const std::wstring folder = encoding::WideFromUtf8(working_folder);
  // Started suspended, so that the program runs none of its code before it is in the job. The
  // command line is passed as a writable buffer because CreateProcessW may change it, and TRUE
  // lets the child inherit the output handles.
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                      CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup,
                                      &process);
  // The child holds its own inherited copies by now. Closing these before the check covers a
  // failed start as well.
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start kestrune-cli");
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (job) CloseHandle(job);

  CliRun run;
  run.out = ReadWhole(out_path);
  run.err = ReadWhole(err_path);
  // An exception code (0xC0000005 and the like) is no exit of its own.
  run.exit_status = exit_code >= 0xC0000000u ? -1 : static_cast<int>(exit_code);
  // With an error code, remove_all reports a failed clean-up there instead of throwing, so the
  // captured result is still returned.
  std::error_code ignored;
  std::filesystem::remove_all(FsPath(scratch), ignored);
  return run;
}

}  // namespace test_support

namespace test_support {

// Starts the program much as RunCli does, but with no job, and therefore not suspended, and
// returns without waiting. The process handle is kept for Wait and the destructor; the thread
// handle has no further use.
CliProcess::CliProcess(const std::vector<std::string>& arguments, const std::string& working_folder) {
  const std::wstring program = CliProgram();
  m_scratch = MakeUniqueFolder("kestrune-cli-process-");
  std::wstring command_line = L"\"" + program + L"\"";
  for (const std::string& argument : arguments) command_line += L" " + Quoted(encoding::WideFromUtf8(argument));
  const HANDLE out = CreateOutputFile(m_scratch + "\\stdout");
  const HANDLE err = CreateOutputFile(m_scratch + "\\stderr");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring folder = encoding::WideFromUtf8(working_folder);
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, folder.c_str(), &startup, &process);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start kestrune-cli");
  CloseHandle(process.hThread);
  m_process = process.hProcess;
}

// TerminateProcess returns before the process is gone. Waiting for the end makes sure its output
// files are closed, since Windows would refuse to delete them while the child has them open.
CliProcess::~CliProcess() {
  if (!m_ended) {
    TerminateProcess(m_process, 1);
    WaitForSingleObject(m_process, INFINITE);
  }
  CloseHandle(m_process);
  std::error_code ignored;
  std::filesystem::remove_all(FsPath(m_scratch), ignored);
}

std::string CliProcess::Out() const { return ReadWhole(m_scratch + "\\stdout"); }
std::string CliProcess::Err() const { return ReadWhole(m_scratch + "\\stderr"); }

// A timeout leaves m_ended false, so Wait can be called again and the destructor still kills the
// process. The handle stays open after a successful wait, until the destructor closes it. Exit
// codes map as in RunCli: 3 gives 3, 0xC0000005 gives -1.
int CliProcess::Wait(std::chrono::milliseconds deadline) {
  if (WaitForSingleObject(m_process, static_cast<DWORD>(deadline.count())) != WAIT_OBJECT_0) return -1;
  m_ended = true;
  DWORD exit_code = 0;
  GetExitCodeProcess(m_process, &exit_code);
  return exit_code >= 0xC0000000u ? -1 : static_cast<int>(exit_code);
}


}  // namespace test_support
