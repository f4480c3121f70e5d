// Loading one document and extracting its text, for one worker of the
// document pipeline. Each reader owns its buffers and reuses them from one
// document to the next, so several readers can work at once.
//
// It follows the window's loading: the file is opened first (a file that
// cannot be opened, or a folder, gives "ファイルを開けません。" with caption
// "原因不明のエラー"); then the text buffer (capacity + 1 bytes) and the
// document buffer (size + 1 bytes) are taken. When either cannot be allocated
// the document counts as not loaded, with "メモリが不足しています。" and
// caption "Error". A read that delivers fewer bytes than the file's size
// leaves only the bytes read as the document.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "extract/extract.h"

namespace pipeline {

struct DocumentResult {
  bool loaded = false;
  std::string text;                        // CP932, the text up to its first zero byte
  std::vector<extract::Message> messages;  // CP932, loading and extraction, in the order they arose
};

class DocumentReader {
 public:
  explicit DocumentReader(const extract::ExtractOptions& options);
  ~DocumentReader();
  DocumentReader(const DocumentReader&) = delete;
  DocumentReader& operator=(const DocumentReader&) = delete;

  // Loads the file at the native path and extracts its text.
  DocumentResult Read(const std::string& native_path);

 private:
  bool EnsureDocumentCapacity(std::size_t bytes);

  extract::ExtractOptions m_options;
  char* m_text = nullptr;  // capacity_bytes + 1, taken at the first document
  unsigned char* m_document = nullptr;
  std::size_t m_documentCapacity = 0;
};

}  // namespace pipeline
