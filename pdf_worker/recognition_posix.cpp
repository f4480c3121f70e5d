// The recognition module on Linux: kestrune-ocr.so, loaded from the worker's
// own folder on the first page to recognise.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "pdf_worker/recognition.h"

namespace pdf_worker {
namespace {

std::string ModulePath() {
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return {};
  std::string folder(program, static_cast<std::size_t>(length));
  folder.erase(folder.rfind('/') + 1);
  return folder + "kestrune-ocr.so";
}

}  // namespace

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
