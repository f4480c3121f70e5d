// Loading one document and extracting its text, for one worker of the
// document pipeline. Each reader has buffers of its own (its part of the
// pipeline's region, or taken itself) and reuses them from one document to
// the next, so several readers can work at once.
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
#include <span>
#include <string>
#include <vector>

#include "extract/extract.h"

namespace pipeline {

struct DocumentResult {
  bool loaded = false;
  std::string text;                        // CP932, the text up to its first zero byte
  std::vector<extract::Message> messages;  // CP932, loading and extraction, in the order they arose
};

// Where a reader's buffers go, when not empty: its parts of one region that
// the pipeline maps once for all its readers, so that a reader maps (and
// unmaps) nothing of its own for documents that fit.
struct ReaderPlace {
  std::span<unsigned char> text;      // used when it holds capacity_bytes + 1
  std::span<unsigned char> document;  // used for each document that fits, with its terminator
};

class DocumentReader {
 public:
  explicit DocumentReader(const extract::ExtractOptions& options, ReaderPlace place = {});
  ~DocumentReader();
  DocumentReader(const DocumentReader&) = delete;
  DocumentReader& operator=(const DocumentReader&) = delete;

  // Loads the file at the native path and extracts its text.
  DocumentResult Read(const std::string& native_path);

 private:
  // The document buffer for `bytes`: the place's when they fit in it, else
  // the reader's own, grown as needed; null when it cannot be had. Its
  // pages up to `bytes` are written once before the file is read into it.
  unsigned char* DocumentBuffer(std::size_t bytes);

  extract::ExtractOptions m_options;
  char* m_text = nullptr;  // capacity_bytes + 1, the place's or taken at the first document
  bool m_ownText = false;
  unsigned char* m_placeDocument = nullptr;
  std::size_t m_placeDocumentBytes = 0;
  std::size_t m_placeDocumentWritten = 0;  // the bytes of it whose pages have been written
  unsigned char* m_document = nullptr;  // the reader's own, for a document larger than the place's
  std::size_t m_documentCapacity = 0;
  std::size_t m_documentWritten = 0;
};

}  // namespace pipeline
