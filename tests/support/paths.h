// Paths in the tests: every path a test builds is UTF-8 text, as the file
// system edge's native paths are. std::filesystem would read a std::string
// path in the ANSI code page on Windows, so the tests hand paths to it
// through here.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A UTF-8 path (on Linux: any bytes) as std::filesystem takes it.
std::filesystem::path FsPath(const std::string& utf8);

// A std::filesystem path as UTF-8 text (on Linux: its bytes).
std::string Utf8Path(const std::filesystem::path& path);

// The same with '/' between the components on both platforms, for relative
// paths compared with the tests' own.
std::string Utf8GenericPath(const std::filesystem::path& path);

// Makes a new folder under the system's temporary folder, named `prefix`
// and eight random letters, and returns its path as UTF-8.
std::string MakeUniqueFolder(const std::string& prefix);

}  // namespace test_support
