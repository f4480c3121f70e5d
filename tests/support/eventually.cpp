/*
 * Polls a condition every 10 ms against the steady clock, which changes to the system time do not
 * move.
 */
#include <thread>

#include "tests/support/cli_run.h"

namespace test_support {

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (condition()) return true;
    // Asks once more, for a condition that came true just as time ran out.
    if (std::chrono::steady_clock::now() >= until) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace test_support
