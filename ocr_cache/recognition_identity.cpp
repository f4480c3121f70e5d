#include "ocr_cache/recognition_identity.h"

#include <sys/stat.h>

#include <cstdlib>

namespace files {
namespace {

// The size and time of a data file, which tell one version of it from another.
std::string FileStamp(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return "none";
  return std::to_string(status.st_size) + "@" + std::to_string(status.st_mtime);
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

}  // namespace files
