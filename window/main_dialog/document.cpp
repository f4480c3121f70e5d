#include "window/main_dialog/document.h"

#include <cstdlib>
#include <limits>

#include "window/desktop/desktop.h"
#include "files/file_system.h"
#include "window/main_dialog/program_state.h"
#include "extract/messages.h"

namespace {

void Show(const extract::Message& message) { ShowMessage(message.text.c_str(), message.caption.c_str(), MB_OK); }

// The size of the open document, or -1 when it cannot be told.
long DocumentSize(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

}  // namespace

bool OpenDocument(const CString& path) {
  ReleaseDocument();
  // Only a regular file opens: a sub-folder named like a PDF gets the same
  // message as a missing file, as on Windows.
  g_docFile = files::OpenFile(path.view(), "rb");
  if (!g_docFile) {
    Show(extract::CannotOpenDocumentMessage());
    return false;
  }
  return true;
}

bool ReadDocument() {
  const std::uint64_t text_bytes = static_cast<std::uint64_t>(g_textBufferSize) + 1;
  g_textBuf = static_cast<char*>(std::malloc(text_bytes));
  const long size = DocumentSize(g_docFile);
  if (g_textBuf && size >= 0 && static_cast<unsigned long>(size) < std::numeric_limits<std::size_t>::max()) {
    g_docBuf = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size) + 1));
  }
  if (!g_textBuf || !g_docBuf) {
    Show(extract::OutOfMemoryMessage());
    ReleaseDocument();
    return false;
  }
  g_docLen = static_cast<long>(std::fread(g_docBuf, 1, static_cast<std::size_t>(size), g_docFile));
  g_docBuf[g_docLen] = 0;
  g_textBuf[0] = '\0';
  return true;
}

bool LoadDocument(const CString& path) { return OpenDocument(path) && ReadDocument(); }

void ReleaseDocument() {
  if (g_docFile) std::fclose(g_docFile);
  g_docFile = nullptr;
  std::free(g_docBuf);
  g_docBuf = nullptr;
  std::free(g_textBuf);
  g_textBuf = nullptr;
  g_docLen = 0;
}
