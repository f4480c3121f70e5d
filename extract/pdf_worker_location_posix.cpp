/*
 * Settles the worker's path by probing the file system anew on each call, with nothing cached, so
 * a worker put in place later is found by the next call.
 */
#include "extract/pdf_worker_location_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace extract {
namespace {

constexpr const char* kProgramName = "kestrune-pdftext";

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  // stat follows symbolic links, so a link to a program passes; S_ISREG refuses a folder, whose
  // execute bit only lets it be entered.
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string ExecutableFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path without an error, so a result of all 4096 bytes counts as cut off;
  // the empty folder then skips the lookup beside the executable.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return {};
  const std::string executable(path, static_cast<std::size_t>(length));
  // Keeps the slash: /opt/a/tool gives /opt/a/.
  return executable.substr(0, executable.rfind('/') + 1);
}

}  // namespace

std::optional<std::string> FindPdfWorkerProgram() {
  if (const char* chosen = std::getenv("KESTRUNE_PDF_WORKER"); chosen && *chosen) return std::string(chosen);
  if (const std::string folder = ExecutableFolder(); !folder.empty()) {
    const std::string beside = folder + kProgramName;
    if (IsExecutableFile(beside)) return beside;
  }
#ifdef KESTRUNE_PDF_WORKER_INSTALL_PATH
  if (IsExecutableFile(KESTRUNE_PDF_WORKER_INSTALL_PATH)) return std::string(KESTRUNE_PDF_WORKER_INSTALL_PATH);
#endif
#ifdef KESTRUNE_PDF_WORKER_BUILD_PATH
  if (IsExecutableFile(KESTRUNE_PDF_WORKER_BUILD_PATH)) return std::string(KESTRUNE_PDF_WORKER_BUILD_PATH);
#endif
  return std::nullopt;
}

}  // namespace extract
