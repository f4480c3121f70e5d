// Runs the extraction engine the way its callers do, on a text buffer with
// guard bytes behind it, and checks the buffer contract on the way: the
// output index stays within the capacity, the text is zero-terminated there,
// and no byte past text_out[capacity] changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extract/extract.h"

namespace test_support {

struct ExtractRun {
  std::string text;  // the bytes before the terminator (zero bytes included)
  std::vector<extract::Message> messages;
};

ExtractRun RunExtract(std::string_view document, int profile, bool add_newline = true,
                      std::uint32_t capacity_bytes = 65536, std::uint32_t timeout_seconds = 20);

// The text as its users see it: up to the first zero byte.
std::string VisibleText(const std::string& text);

// Bytes with nothing a profile looks for, but with near misses of every
// literal and the first byte of each, for re-running scanner rows with filler
// before and after a document.
std::string Filler();

}  // namespace test_support
