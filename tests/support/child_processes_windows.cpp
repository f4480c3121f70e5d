/*
 * Walks one system-wide process snapshot, keeps the ids whose recorded parent is this process, and
 * polls each for being still alive. A snapshot that cannot be taken gives an empty set, the same
 * answer as having no children.
 */
#include "tests/support/child_processes.h"

#include <windows.h>
#include <tlhelp32.h>

namespace test_support {

std::set<unsigned long> RunningChildProcesses() {
  std::set<unsigned long> children;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID != GetCurrentProcessId()) continue;
    // A snapshot can still list a process that has just ended.
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
      // The zero timeout only polls: a process handle becomes signalled when its process ends, so
      // a timeout means it still runs.
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) children.insert(entry.th32ProcessID);
      CloseHandle(process);
    }
  }
  CloseHandle(snapshot);
  return children;
}

}  // namespace test_support
