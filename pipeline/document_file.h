// One document file, opened for reading by a worker of the document
// pipeline. Only a regular file opens, as with files::OpenNativeFile: a
// folder, a device or a named pipe called like a PDF does not. The bytes go
// straight into the caller's buffer; on Linux that is one open, one fstat
// and the reads, with no stream buffer between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pipeline {

class DocumentFile {
 public:
  DocumentFile() = default;
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;
  ~DocumentFile() { Close(); }

  // False when the path does not name a regular file that can be opened
  // and looked at.
  bool Open(const std::string& native_path);

  // The size the file had when it was opened (0 for a negative one).
  std::uint64_t size() const { return size_; }

  // Reads up to `count` bytes into `bytes`, fewer only when the file ends
  // first or a read fails; returns how many were read.
  std::size_t Read(unsigned char* bytes, std::size_t count);

  void Close();

 private:
  std::uint64_t size_ = 0;
#ifdef _WIN32
  void* file_ = nullptr;  // the std::FILE of files::OpenNativeFile
#else
  int descriptor_ = -1;
#endif
};

}  // namespace pipeline
