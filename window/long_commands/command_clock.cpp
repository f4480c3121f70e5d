/*
 * Gives the time for commands, from a replaceable source or else from CommandClock.
 */
#include "window/long_commands/command_clock.h"

#include <utility>

namespace app {
namespace {

// Built on first use, so it is ready whenever a source is set.
std::function<CommandClock::time_point()>& TimeSource() {
  static std::function<CommandClock::time_point()> source;
  return source;
}

}  // namespace

CommandClock::time_point CommandTime() {
  const std::function<CommandClock::time_point()>& source = TimeSource();
  return source ? source() : CommandClock::now();
}

// An empty function brings CommandClock back.
void SetCommandTimeSource(std::function<CommandClock::time_point()> source) { TimeSource() = std::move(source); }

}  // namespace app
