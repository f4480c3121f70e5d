#include <cstdlib>
#include <string>

#include "window/desktop/start_options.h"
#include "encoding/wide.h"

namespace app {

std::string DesktopProgramFolder() {
  // The roaming application data folder, whatever characters its path holds.
  const wchar_t* data = _wgetenv(L"APPDATA");
  if (data && *data) return encoding::Utf8FromWide(data) + "\\kestrune";
  return std::string();
}

std::string HomeFolder() {
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  return profile && *profile ? encoding::Utf8FromWide(profile) : std::string();
}

}  // namespace app
