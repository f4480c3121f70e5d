// Runs the real kestrune-cli (its path is the compile definition
// KESTRUNE_CLI_PATH) in a given working folder and captures what it wrote.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// What names, rename, search and watch say first on stderr when neither
// --profile nor SCANNER of ./kestrune.ini chose a device row.
inline const std::string kNoDeviceRowNotice =
    "機種が設定されていません。機種 0 (Velmor TX series (TX toolbox / テキスト付きPDF)) で読みます。"
    "--profile で指定できます。\n";

struct CliRun {
  std::string out;   // stdout bytes
  std::string err;   // stderr bytes
  int exit_status = -1;  // -1 when it did not exit normally
};

// `arguments` follow the program name; the program runs with
// `working_folder` as its current folder. stdout and stderr go to scratch
// files, so large outputs never block. A non-zero address space limit is set
// on the child (RLIMIT_AS on Linux, a job's process memory limit on Windows),
// to make large allocations fail for certain. The arguments are UTF-8 text on
// Windows (its command line is UTF-16), any bytes on Linux.
CliRun RunCli(const std::vector<std::string>& arguments, const std::string& working_folder,
              std::uint64_t address_space_limit_bytes = 0);

// Whether RunCli's address space limit holds here. Wine takes a job's
// memory limit but does not enforce it.
bool AddressSpaceLimitHolds();

// A kestrune-cli started and left to run (watch), its stdout and stderr going
// to scratch files that can be read while it runs. The destructor kills it
// when it still runs.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& arguments, const std::string& working_folder);
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  std::string Out() const;
  std::string Err() const;
#ifndef _WIN32
  void Signal(int signal_number) const;
  // The number of descriptors it holds open now (from /proc).
  int OpenDescriptors() const;
#endif
  // Waits until it ends, at most `deadline`: its exit status, -1 when it did
  // not end normally or not in time.
  int Wait(std::chrono::milliseconds deadline);

 private:
  std::string m_scratch;
#ifdef _WIN32
  void* m_process = nullptr;
#else
  int m_pid = -1;
#endif
  bool m_ended = false;
};

// Asks `condition` again and again until it holds, at most `deadline`; what
// it gave last.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::milliseconds(20000));

}  // namespace test_support
