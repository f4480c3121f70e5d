// The dialog side of the extraction engine: the loaded document's text into
// g_textBuf, by the settings in force at the moment of the call, with the
// engine's messages shown as message boxes of the main window.
#include "window/desktop/desktop.h"
#include "window/main_dialog/program_state.h"
#include "window/main_dialog/rename_dlg.h"
#include "files/settings.h"
#include "extract/extract.h"

namespace {

class MessageBoxSink : public extract::MessageSink {
 public:
  void Report(const extract::Message& message) override {
    ShowMessage(message.text.c_str(), message.caption.c_str(), MB_OK);
  }
};

}  // namespace

extract::ExtractOptions CRenameDlg::ExtractionOptions() const {
  extract::ExtractOptions options;
  options.profile = g_deviceProfile;
  options.add_newline = m_addNewline != 0;
  options.capacity_bytes = g_textBufferSize;
  options.timeout_seconds = m_timeoutSeconds.value_or(settings::kDefaultTimeout);
  return options;
}

void CRenameDlg::ExtractText() {
  // Device profile, line-break option, capacity and time bound are read
  // afresh on every call, so a change applies from the next document on.
  // g_textBuf was allocated by the read phase with the same g_textBufferSize
  // + 1 bytes.
  MessageBoxSink sink;
  extract::ExtractText({g_docBuf, static_cast<std::size_t>(g_docLen)}, ExtractionOptions(), g_textBuf, sink);
}
