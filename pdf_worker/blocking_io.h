// Whole reads and writes on the worker's stdin and stdout, which are
// blocking pipes: a short read or write goes on where it stopped, and a
// signal that interrupts one (EINTR) does not end it.
#pragma once

#include <span>

namespace pdf_worker {

enum class ReadOutcome {
  kDone,        // every byte read
  kEndOfInput,  // the input ended before the first byte: the engine is done with this worker
  kBroken,      // the input ended inside the bytes, or a read failed
};

ReadOutcome ReadExactly(int fd, std::span<unsigned char> bytes);

// False when a write failed (the engine has closed its end).
bool WriteAll(int fd, std::span<const unsigned char> bytes);

}  // namespace pdf_worker
