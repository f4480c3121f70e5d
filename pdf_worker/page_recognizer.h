// The recognition of one page image through Tesseract (its C++ API), for the
// pages without a text layer that PROFILE_OCR reads: the recognition module
// kestrune-ocr.so (pdf_worker/recognition.h). The worker program holds one
// recogniser, made on the first page that needs it and kept for the next:
// loading the language data costs about as much as a page.
//
// How a page is read:
// - languages jpn+eng, LSTM engine, single-column segmentation (PSM 4): with
//   automatic segmentation a large title alone on its line is often lost;
// - a page with almost no dark pixels (fewer than one in 10000) is blank and
//   is not recognised at all: a recognition makes noise of it;
// - the orientation: when the mean confidence of the first recognition is
//   low (below kLowConfidence) and the orientation data (osd) is installed,
//   the orientation is detected, and a page found turned by 90, 180 or 270
//   degrees is turned back and recognised again; the reading with the higher
//   confidence is kept. Detecting costs about as much as recognising, and
//   loading its data half as much again, so an upright page that reads well
//   pays for neither: the data is loaded on the first page that needs it;
// - the text comes one line per line, each cleaned (extract/line_cleanup.h):
//   the space between wide characters dropped, the comma between digit
//   groups mended, and a line of only punctuation and symbols left out; so
//   is a line recognised with a
//   confidence below kLowestLineConfidence (specks, a stamp). A line that
//   lies mostly within the height of a taller line is a piece of it (the
//   tops of a large title's characters, which Tesseract's layout takes for a
//   line of its own and reads as "= に" over a "請 OK 書"): the pieces are
//   left out, and the taller line is read again whole as a single line
//   (PSM 7), that reading kept when its confidence is higher; a line first
//   read with low confidence is read again so too (a large title, misread
//   within the page, often reads alone), before it is judged. A line read
//   again is first made smaller to about kLineHeight pixels when it is
//   taller: Tesseract misreads characters of 100 pixels (24 points).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdf_worker/recognition.h"

namespace pdf_worker {

// The same image turned clockwise by `degrees` (90, 180 or 270).
GrayImage Turned(const GrayImage& image, int degrees);

// Whether fewer than one pixel in 10000 is dark.
bool LooksBlank(const GrayImage& image);

class PageRecognizer : public Recognizer {
 public:
  // Below this mean confidence (0..100) the orientation is looked at.
  static constexpr int kLowConfidence = 60;
  static constexpr float kLowestLineConfidence = 50;
  static constexpr int kLineHeight = 48;  // pixels of a line read again alone

  PageRecognizer();
  ~PageRecognizer() override;
  PageRecognizer(const PageRecognizer&) = delete;
  PageRecognizer& operator=(const PageRecognizer&) = delete;

  bool Ready() override;
  std::string Recognize(const GrayImage& image, int dpi) override;


 private:
  struct Reading {
    std::string text;
    int confidence = 0;
  };
  Reading Read(const GrayImage& image, int dpi);
  // The rectangle of `image` read as one line, made smaller first when its
  // characters (`line_height` pixels) are far taller than kLineHeight.
  Reading ReadLine(const GrayImage& image, int left, int top, int right, int bottom, int dpi, int line_height);
  int DetectTurn(const GrayImage& image, int dpi);  // 0, 90, 180 or 270; 0 when unknown

  struct Engines;
  std::unique_ptr<Engines> engines_;
  bool tried_ = false;
  bool ready_ = false;
};

}  // namespace pdf_worker
