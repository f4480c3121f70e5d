// The clock that name generation takes its date from.
//
// The window reads the system's calendar time; tests set a fixed time so that
// the dates in generated names are known in advance.
#pragma once

#include <ctime>
#include <functional>

namespace rules {

// The current calendar time: the system clock, or the source last set.
std::time_t CurrentTime();

// Replaces the time source (for tests); an empty function brings back the
// system clock.
void SetTimeSource(std::function<std::time_t()> source);

}  // namespace rules
