#include <cstdlib>
#include <string>

#include "window/desktop/start_options.h"

namespace app {

std::string DesktopProgramFolder() {
  // A relative XDG_CONFIG_HOME is not to be used; the default takes its place.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/kestrune";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/kestrune";
  return std::string();
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string();
}

}  // namespace app
