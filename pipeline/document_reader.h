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

class DocumentReader {
 public:
  // `place`, when not empty, is where the reader's text buffer and, for a
  // document that fits, its document buffer go: the reader's part of one
  // region that the pipeline maps once for all its readers, so that a reader
  // maps (and unmaps) nothing of its own for documents that fit.
  explicit DocumentReader(const extract::ExtractOptions& options, std::span<unsigned char> place = {});
  ~DocumentReader();
  DocumentReader(const DocumentReader&) = delete;
  DocumentReader& operator=(const DocumentReader&) = delete;

  // Loads the file at the native path and extracts its text.
  DocumentResult Read(const std::string& native_path);

  // The bytes of a place that its text buffer takes (whole 2 MiB pages); a
  // place larger than this holds the document buffer too.
  static std::size_t TextRoomBytes(std::uint32_t capacity_bytes);

 private:
  // The document buffer for `bytes`: the place's when they fit in it, else
  // the reader's own, grown as needed; null when it cannot be had.
  unsigned char* DocumentBuffer(std::size_t bytes);

  extract::ExtractOptions m_options;
  char* m_text = nullptr;  // capacity_bytes + 1, the place's or taken at the first document
  bool m_ownText = false;
  unsigned char* m_placeDocument = nullptr;  // the rest of the place
  std::size_t m_placeDocumentBytes = 0;
  unsigned char* m_document = nullptr;  // the reader's own, for a document larger than the place's
  std::size_t m_documentCapacity = 0;
};

}  // namespace pipeline
