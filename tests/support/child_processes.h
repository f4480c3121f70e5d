// The processes this test process started that still run (Windows; on
// Linux the worker tests read /proc themselves). Standard types only, so
// that tests which include the dialog framework's Win32 names can use it.
#pragma once

#include <set>

namespace test_support {

std::set<unsigned long> RunningChildProcesses();

}  // namespace test_support
