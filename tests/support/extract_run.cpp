/*
 * Runs extract::ExtractText on a heap buffer with a guard behind it, then turns the outcome into
 * an ExtractRun, recording broken buffer rules as test failures without ending the test. Filler
 * makes the same surrounding bytes on each call, and VisibleText cuts a result at its first zero
 * byte.
 */
#include "tests/support/extract_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "extract/collecting_sink.h"

namespace test_support {
namespace {

constexpr std::size_t kGuardBytes = 64;
constexpr unsigned char kGuardByte = 0xA5;

// The buffer comes from malloc, so it must go back through free and not delete.
struct FreeDeleter {
  void operator()(char* bytes) const { std::free(bytes); }
};

}  // namespace

ExtractRun RunExtract(std::string_view document, int profile, bool add_newline,
                      std::uint32_t capacity_bytes, std::uint32_t timeout_seconds) {
  // One byte more than the capacity, for the terminator. Widened before adding, since 0xFFFFFFFF +
  // 1 would wrap to 0 in 32 bits.
  const std::size_t buffer_bytes = static_cast<std::size_t>(capacity_bytes) + 1;
  // malloc, and only the guard written: with the largest capacity the buffer
  // is 4 GiB of untouched pages.
  std::unique_ptr<char, FreeDeleter> buffer(
      static_cast<char*>(std::malloc(buffer_bytes + kGuardBytes)));
  if (!buffer) {
    ADD_FAILURE() << "cannot allocate a text buffer of " << buffer_bytes << " bytes";
    return {};
  }
  std::memset(buffer.get() + buffer_bytes, kGuardByte, kGuardBytes);

  extract::ExtractOptions options;
  options.profile = profile;
  options.add_newline = add_newline;
  options.capacity_bytes = capacity_bytes;
  options.timeout_seconds = timeout_seconds;
  extract::CollectingSink sink;
  const std::size_t index = extract::ExtractText(
      std::span(reinterpret_cast<const unsigned char*>(document.data()), document.size()), options,
      std::span(buffer.get(), buffer_bytes), sink);

  EXPECT_LE(index, capacity_bytes);
  for (std::size_t i = 0; i < kGuardBytes; ++i) {
    if (static_cast<unsigned char>(buffer.get()[buffer_bytes + i]) != kGuardByte) {
      ADD_FAILURE() << "byte " << i << " past the text buffer was written";
      break;
    }
  }
  ExtractRun run;
  // An index beyond the capacity has already failed above; reading there could leave the buffer,
  // so the text stays empty.
  if (index <= capacity_bytes) {
    EXPECT_EQ(buffer.get()[index], '\0') << "text not terminated at the output index";
    run.text.assign(buffer.get(), index);
  }
  run.messages = std::move(sink.messages);
  return run;
}

// Without a zero byte find gives npos, and substr then returns the whole text.
std::string VisibleText(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string Filler() {
  std::string filler =
      "% strea\nBT stream\r\nBT stream BT endstrea /90ms-RKSJ- /FlateDecod "
      "\r\n <41> \n\t<42> \r\t<43> Tc 1  6  Tc e < T 1 /\n";
  // Pseudo-random image-like bytes without '<', 's', '/', '\r', 'e', 'T' and
  // '1', so that no literal and no trigger can form in them.
  std::uint32_t state = 12345;
  // The fixed seed and the wrapping 32-bit arithmetic repeat the same sequence each time. Excluded
  // bytes are skipped and not replaced, so fewer than 512 may be added.
  for (int i = 0; i < 512; ++i) {
    state = state * 1103515245u + 12345u;
    const unsigned char byte = static_cast<unsigned char>(state >> 16);
    if (std::strchr("<s/\reT1", byte) != nullptr || byte == 0) continue;
    filler += static_cast<char>(byte);
  }
  return filler + "\n";
}

}  // namespace test_support
