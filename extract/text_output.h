// The text being extracted, written into the caller's buffer.
//
// It keeps at most `capacity` bytes; what would go beyond is dropped and the
// extraction goes on (see extract.h). Terminate() writes the zero byte at the
// output index, so the buffer must hold capacity + 1 bytes and nothing is ever
// written past buffer[capacity].
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace extract {

class TextOutput {
 public:
  TextOutput(char* buffer, std::uint32_t capacity, bool add_newline)
      : buffer_(buffer), capacity_(capacity), add_newline_(add_newline) {}

  void Append(unsigned char byte) {
    if (index_ < capacity_) buffer_[index_++] = static_cast<char>(byte);
  }

  void Append(std::span<const unsigned char> bytes) {
    const std::size_t count = std::min(bytes.size(), capacity_ - index_);
    if (count == 0) return;
    std::memcpy(buffer_ + index_, bytes.data(), count);
    index_ += count;
  }

  // The line-break rule: a profile that meets its trigger adds one 0x0A when
  // line breaks are wanted.
  bool line_breaks_wanted() const { return add_newline_; }
  void BreakLine() {
    if (add_newline_) Append(0x0A);
  }

  // Starts the text over at output index 0 (the raw-stream profile keeps only
  // its last stream). Bytes beyond the new index stay in the buffer, behind
  // the terminator.
  void Restart() { index_ = 0; }

  // Ends the text with a zero byte and returns the output index.
  std::size_t Terminate() {
    buffer_[index_] = '\0';
    return index_;
  }

  std::size_t index() const { return index_; }

 private:
  char* buffer_;
  std::size_t capacity_;
  bool add_newline_;
  std::size_t index_ = 0;
};

}  // namespace extract
