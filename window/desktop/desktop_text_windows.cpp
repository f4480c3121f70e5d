// Windows: the desktop's text files stay CP932, as Notepad and spreadsheets
// there read them.
#include "window/desktop/desktop_text.h"

#include "window/desktop/start_options.h"

namespace app {

std::string DesktopText(std::string_view cp932) { return std::string(cp932.substr(0, cp932.find('\0'))); }

std::string NewRuleFileBytes() { return ExampleRuleFile(); }

void OfferRuleFileConversion(const std::string&) {}

}  // namespace app
