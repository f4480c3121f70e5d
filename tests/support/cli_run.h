// Runs the real kestrune-cli (its path is the compile definition
// KESTRUNE_CLI_PATH) in a given working folder and captures what it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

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

}  // namespace test_support
