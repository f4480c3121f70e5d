/*
 * Converts UTF-8 text to std::filesystem::path and back by way of std::u8string, and uses these
 * conversions to make new, randomly named folders.
 */
#include "tests/support/paths.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace test_support {

std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string Utf8GenericPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string MakeUniqueFolder(const std::string& prefix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 generator(seed());
  // Both bounds are inclusive: sizeof counts 36 letters and the closing zero, 37 in all, so the
  // highest index is 35 and the zero is never picked.
  std::uniform_int_distribution<int> letter(0, sizeof kLetters - 2);
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 8; ++i) name += kLetters[letter(generator)];
    const std::filesystem::path folder = temporary / FsPath(name);
    std::error_code error;
    // create_directory is false for a folder that is there already.
    if (std::filesystem::create_directory(folder, error)) return Utf8Path(folder);
    // A name already taken leaves `error` clear and the loop tries another; a real failure, such
    // as a missing permission, would only repeat, so it ends the loop.
    if (error) break;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

}  // namespace test_support
