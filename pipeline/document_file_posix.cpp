#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pipeline/document_file.h"

namespace pipeline {

bool DocumentFile::Open(const std::string& native_path) {
  Close();
  // O_NONBLOCK keeps a named pipe from making the open wait for its other
  // end; the fstat then turns it away. On a regular file the flag has no
  // effect, but it is cleared as files::OpenNativeFile clears it.
  descriptor_ = open(native_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor_ < 0) return false;
  struct stat status;
  if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode) || fcntl(descriptor_, F_SETFL, 0) != 0) {
    Close();
    return false;
  }
  size_ = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  return true;
}

std::size_t DocumentFile::Read(unsigned char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = read(descriptor_, bytes + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void DocumentFile::Close() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  size_ = 0;
}

}  // namespace pipeline
