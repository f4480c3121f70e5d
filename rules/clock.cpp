/*
 * Keeps one replaceable time source for the whole process, shared by reader and setter.
 */
#include "rules/clock.h"

#include <utility>

namespace rules {
namespace {

std::function<std::time_t()>& TimeSource() {
  static std::function<std::time_t()> source;
  return source;
}

}  // namespace

std::time_t CurrentTime() {
  const std::function<std::time_t()>& source = TimeSource();
  // An empty std::function tests false, which selects the system clock.
  return source ? source() : std::time(nullptr);
}

void SetTimeSource(std::function<std::time_t()> source) { TimeSource() = std::move(source); }

}  // namespace rules
