// The worker's text of one document: the same rules as the engine's
// TextOutput (at most `capacity` bytes, what goes beyond is dropped, one 0x0A
// per line break when line breaks are wanted), but in a string that grows
// with the text. The engine's buffer is capacity + 1 bytes however short the
// text; here only the text itself takes memory, which counts against the
// worker's address space bound.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace pdf_worker {

class BoundedText {
 public:
  BoundedText(std::uint32_t capacity, bool add_newline) : capacity_(capacity), add_newline_(add_newline) {}

  void Append(std::span<const unsigned char> bytes) {
    const std::size_t count = std::min(bytes.size(), capacity_ - text_.size());
    text_.append(reinterpret_cast<const char*>(bytes.data()), count);
  }

  void BreakLine() {
    if (add_newline_ && text_.size() < capacity_) text_ += '\n';
  }

  std::size_t index() const { return text_.size(); }
  const std::string& bytes() const { return text_; }

 private:
  std::size_t capacity_;
  bool add_newline_;
  std::string text_;
};

}  // namespace pdf_worker
