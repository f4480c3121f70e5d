// What the worker program and its recognition module (kestrune-ocr.so,
// pdf_worker/page_recognizer.*) share. The module is the one piece that
// links Tesseract; the worker loads it beside itself on the first page that
// needs recognising, so that the general text row, and a recognition row
// whose pages all come from the cache, never pay for loading Tesseract and
// the libraries under it (several times the rest of a worker's start).
#pragma once

#include <string>
#include <vector>

#include "ocr_cache/recognition_identity.h"

namespace pdf_worker {

// An 8-bit gray image, row after row, 0 black and 255 white.
struct GrayImage {
  int width = 0;
  int height = 0;
  int bytes_per_row = 0;
  std::vector<unsigned char> pixels;  // bytes_per_row * height
};

// The resolution, languages and rules version of the cache's identity
// (ocr_cache/recognition_identity.h), which the module reads by.
using files::kRecognitionLanguages;
using files::kRecognitionResolution;
using files::kRecognitionRulesVersion;
using files::RecognitionIdentity;

// One word read on a page: its UTF-8 text and its box in the pixels of the
// page image turned upright (left and top inclusive, right and bottom
// exclusive, from the top left corner), and how far the page was turned
// for it: the image read was the page turned by `turn` degrees
// anticlockwise (0, 90, 180 or 270; the page's clockwise turn, undone).
struct RecognisedWord {
  std::string text;
  int left = 0, top = 0, right = 0, bottom = 0;
  int turn = 0;
  bool operator==(const RecognisedWord&) const = default;
};

// What one recognition of a page gives: its text (cleaned UTF-8 lines, each
// ending in '\n', as the recognition row reads it) and the same lines' words,
// each with its box, in reading order, for the text layer written into the
// document (pdf_worker/text_layer.h). Both come from one reading, so that the
// cache can keep the words of every page the recognition row reads.
struct PageReading {
  std::string text;
  std::vector<RecognisedWord> words;
};

class Recognizer {
 public:
  virtual ~Recognizer() = default;
  // Loads the language data on first use; false when it is missing (then
  // every later call is false at once, without trying again).
  virtual bool Ready() = 0;
  // The page, an image of `dpi` dots per inch, turned upright first and
  // read once. Ready() must have been true.
  virtual PageReading Recognize(const GrayImage& image, int dpi) = 0;
};

// The module's recogniser, loaded on the first call; null when the module
// cannot be loaded (then the pages give no text, as without language data).
Recognizer* LoadedRecognizer();

}  // namespace pdf_worker

// The module's one entry point.
extern "C" pdf_worker::Recognizer* kestrune_ocr_create();
