// The extraction options of the window's commands, by the settings in force
// at the moment of the call.
#include "settings/settings.h"
#include "extract/extract.h"
#include "window/main_dialog/rename_dlg.h"

extract::ExtractOptions CRenameDlg::ExtractionOptions() const {
  extract::ExtractOptions options;
  options.profile = m_deviceProfile;
  options.add_newline = m_addNewline != 0;
  options.capacity_bytes = m_textBufferSize;
  options.timeout_seconds = m_timeoutSeconds.value_or(settings::kDefaultTimeout);
  options.document_timeout_seconds = m_documentTimeoutSeconds.value_or(settings::kDefaultDocumentTimeout);
  return options;
}
