// The clock that long commands of the window measure their running time by
// (when the progress window opens, how often the windows are drawn).
//
// The window reads the system's steady clock; tests set a source of their
// own so that the moments are known in advance.
#pragma once

#include <chrono>
#include <functional>

namespace app {

using CommandClock = std::chrono::steady_clock;

// The current moment: the steady clock, or the source last set.
CommandClock::time_point CommandTime();

// Replaces the time source (for tests); an empty function brings back the
// steady clock.
void SetCommandTimeSource(std::function<CommandClock::time_point()> source);

}  // namespace app
