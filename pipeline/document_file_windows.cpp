/*
 * Reads a document through a C stream, held from a successful Open until Close or the next Open.
 */
#include <sys/stat.h>

#include <cstdio>

#include "files/file_system.h"
#include "pipeline/document_file.h"

namespace pipeline {

bool DocumentFile::Open(const std::string& native_path) {
  Close();
  std::FILE* file = files::OpenNativeFile(native_path, "rb");
  if (!file) return false;
  struct stat status;
  if (fstat(fileno(file), &status) != 0) {
    std::fclose(file);
    return false;
  }
  file_ = file;
  size_ = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  return true;
}

std::size_t DocumentFile::Read(unsigned char* bytes, std::size_t count) {
  // No loop is needed: fread comes back short only at the file's end or on an error.
  return std::fread(bytes, 1, count, static_cast<std::FILE*>(file_));
}

void DocumentFile::Close() {
  if (file_) std::fclose(static_cast<std::FILE*>(file_));
  // Reset so that the destructor's Close does not close the stream twice.
  file_ = nullptr;
  size_ = 0;
}

}  // namespace pipeline
