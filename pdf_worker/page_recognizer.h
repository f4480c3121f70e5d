// The recognition of one page image through Tesseract (its C++ API), for the
// pages without a text layer that PROFILE_OCR reads: the recognition module
// kestrune-ocr.so (pdf_worker/recognition.h). The worker program holds one
// recogniser, made on the first page that needs it and kept for the next:
// loading the language data costs about as much as a page.
//
// How a page is read:
// - languages jpn+eng, LSTM engine, Tesseract's automatic segmentation
//   (PSM 3), which reads pages of several columns, and skewed pages, as the
//   tesseract command does;
// - a page with almost no dark pixels (fewer than one in 10000) is blank and
//   is not recognised at all: a recognition makes noise of it;
// - the orientation is decided first, cheaply: the strip across the page
//   where the ink is densest (a kStripShare-th of its height) is read as a
//   block; read with kUprightConfidence or more, the page is upright. Else
//   the strip is read upside down, and a strip down the page turned either
//   way, and the page is turned back by the turn that reads best. The page
//   itself is read once;
// - the text comes one line per line, each cleaned (extract/line_cleanup.h):
//   the space between wide characters (and between a digit and a wide
//   character) dropped, the comma between digit groups mended. Every line
//   read is kept but a line of nothing but punctuation and specks;
// - a title (a line far taller than the page's median line) is read again
//   alone, made smaller to about kLineHeight pixels: Tesseract misreads
//   characters of 100 pixels (24 points). The second reading replaces the
//   first only when its confidence is higher; no other line is read again.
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

// The strip of `image` (a kStripShare-th of its height when `across`, else
// of its width) that holds the most dark pixels.
GrayImage DensestStrip(const GrayImage& image, bool across);

class PageRecognizer : public Recognizer {
 public:
  // A strip read with this mean confidence (0..100) or more reads upright.
  static constexpr int kUprightConfidence = 70;
  static constexpr int kStripShare = 15;
  // How much better (in confidence) a turned strip must read than upright.
  static constexpr int kTurnMargin = 15;
  // A title is read again alone at about kLineHeight pixels when it is at
  // least kTitleHeightTenths / 10 times the page's median line height (a
  // title of 28 points over lines of 16 is 1.75 times as tall; read at its
  // full size its reading is a toss-up: 「請求書」 or 「請 ok 書」 with
  // another maths library).
  static constexpr int kLineHeight = 48;
  static constexpr int kTitleHeightTenths = 15;

  PageRecognizer();
  ~PageRecognizer() override;
  PageRecognizer(const PageRecognizer&) = delete;
  PageRecognizer& operator=(const PageRecognizer&) = delete;

  // A line of the page as its text keeps it, with its words
  // (page_recognizer.cpp).
  struct Line;

  bool Ready() override;
  PageReading Recognize(const GrayImage& image, int dpi) override;

 private:
  struct Reading {
    std::string text;
    int confidence = 0;
  };
  std::vector<Line> ReadLines(const GrayImage& image, int dpi);
  // The rectangle of `image` read as one line, made smaller first when its
  // characters (`line_height` pixels) are far taller than kLineHeight.
  Reading ReadLine(const GrayImage& image, int left, int top, int right, int bottom, int dpi, int line_height);
  int StripConfidence(const GrayImage& strip, int dpi);
  int DetectTurn(const GrayImage& image, int dpi);  // the page's clockwise turn: 0, 90, 180 or 270

  struct Engines;
  std::unique_ptr<Engines> engines_;
  bool tried_ = false;
  bool ready_ = false;
};

}  // namespace pdf_worker
