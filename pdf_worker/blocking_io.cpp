#include "pdf_worker/blocking_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace pdf_worker {

ReadOutcome ReadExactly(int fd, std::span<unsigned char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = read(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return done == 0 && count == 0 ? ReadOutcome::kEndOfInput : ReadOutcome::kBroken;
    done += static_cast<std::size_t>(count);
  }
  return ReadOutcome::kDone;
}

bool WriteAll(int fd, std::span<const unsigned char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace pdf_worker
