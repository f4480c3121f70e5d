// The worker's side of the recognition module: the cache identity, and the
// loading of kestrune-ocr.so from the worker's own folder.
#include "pdf_worker/recognition.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace pdf_worker {
namespace {

// The size and time of a data file, which tell one version of it from another.
std::string FileStamp(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return "none";
  return std::to_string(status.st_size) + "@" + std::to_string(status.st_mtime);
}

std::string ModulePath() {
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return {};
  std::string folder(program, static_cast<std::size_t>(length));
  folder.erase(folder.rfind('/') + 1);
  return folder + "kestrune-ocr.so";
}

}  // namespace

std::string RecognitionIdentity() {
  std::string identity = std::string(kRecognitionRulesVersion) + "|tesseract " KESTRUNE_TESSERACT_VERSION "|" +
                         kRecognitionLanguages + "|psm 4|" + std::to_string(kRecognitionResolution) + " dpi";
  if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix) {
    const std::string folder = std::string(prefix) + "/";
    identity += std::string("|") + prefix;
    for (const char* data : {"jpn", "eng", "osd"}) {
      identity += std::string("|") + data + " " + FileStamp(folder + data + ".traineddata");
    }
  }
  return identity;
}

Recognizer* LoadedRecognizer() {
  // Loaded once and kept until the process ends, as is the module.
  static Recognizer* const recognizer = []() -> Recognizer* {
    const std::string path = ModulePath();
    void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    auto* create = reinterpret_cast<Recognizer* (*)()>(dlsym(module, "kestrune_ocr_create"));
    return create ? create() : nullptr;
  }();
  return recognizer;
}

}  // namespace pdf_worker
