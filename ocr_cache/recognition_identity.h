// What changes a recognised text besides the document itself: the first part
// of every key of the recognition cache (ocr_cache/ocr_cache.h), told the
// same way by the worker program (the keys of its pages) and by the engine
// (the keys of whole documents, looked up before any worker is started).
#pragma once

#include <string>

namespace files {

// Dots per inch of the pages rendered for recognition.
inline constexpr int kRecognitionResolution = 300;
inline constexpr char kRecognitionLanguages[] = "jpn+eng";
// The version of the reading rules of the recognition module (segmentation,
// cleaning, orientation, lines read again): a change of them gives new cache
// entries.
inline constexpr char kRecognitionRulesVersion[] = "ocr-rules-4";

// The version of the reading rules, Tesseract's version (the one the build
// found), the languages, the segmentation, the resolution, and, where
// TESSDATA_PREFIX names the data folder, the size and time of its data
// files. Told without loading Tesseract. (With Tesseract's own data folder,
// a new language data package under the same Tesseract keeps the texts read
// before it.)
std::string RecognitionIdentity();

}  // namespace files
