#include "pdf_worker/page_recognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "extract/line_cleanup.h"

namespace pdf_worker {
namespace {


struct TextDeleter {
  void operator()(char* text) const { delete[] text; }
};

std::string CleanLines(std::string_view utf8) {
  std::string lines;
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string line = extract::MendDigitGroups(extract::JoinWideCharacters(utf8.substr(start, end - start)));
    // Trailing and leading white space carries nothing.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && extract::LooksLikeText(line)) {
      const std::size_t last = line.find_last_not_of(" \t");
      lines.append(line, first, last - first + 1);
      lines += '\n';
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace

struct PageRecognizer::Engines {
  tesseract::TessBaseAPI text;
  tesseract::TessBaseAPI orientation;
  bool orientation_tried = false;
  bool orientation_ready = false;
};

GrayImage Turned(const GrayImage& image, int degrees) {
  GrayImage turned;
  const bool sideways = degrees == 90 || degrees == 270;
  turned.width = sideways ? image.height : image.width;
  turned.height = sideways ? image.width : image.height;
  turned.bytes_per_row = turned.width;
  turned.pixels.resize(static_cast<std::size_t>(turned.width) * turned.height);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = image.pixels.data() + static_cast<std::size_t>(y) * image.bytes_per_row;
    for (int x = 0; x < image.width; ++x) {
      int tx = x, ty = y;
      if (degrees == 90) {
        tx = image.height - 1 - y;
        ty = x;
      } else if (degrees == 180) {
        tx = image.width - 1 - x;
        ty = image.height - 1 - y;
      } else if (degrees == 270) {
        tx = y;
        ty = image.width - 1 - x;
      }
      turned.pixels[static_cast<std::size_t>(ty) * turned.width + tx] = row[x];
    }
  }
  return turned;
}

bool LooksBlank(const GrayImage& image) {
  std::size_t dark = 0;
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = image.pixels.data() + static_cast<std::size_t>(y) * image.bytes_per_row;
    for (int x = 0; x < image.width; ++x) dark += row[x] < 128;
  }
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  return dark * 10000 < pixels;
}

PageRecognizer::PageRecognizer() = default;
PageRecognizer::~PageRecognizer() = default;

bool PageRecognizer::Ready() {
  if (tried_) return ready_;
  tried_ = true;
  engines_ = std::make_unique<Engines>();
  // The data path: TESSDATA_PREFIX when it is set, else Tesseract's own.
  if (engines_->text.Init(nullptr, kRecognitionLanguages, tesseract::OEM_LSTM_ONLY) != 0) {
    engines_.reset();
    return false;
  }
  engines_->text.SetPageSegMode(tesseract::PSM_SINGLE_COLUMN);
  ready_ = true;
  return true;
}

PageRecognizer::Reading PageRecognizer::Read(const GrayImage& image, int dpi) {
  tesseract::TessBaseAPI& api = engines_->text;
  api.SetImage(image.pixels.data(), image.width, image.height, 1, image.bytes_per_row);
  api.SetSourceResolution(dpi);
  Reading reading;
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    return reading;
  }
  reading.confidence = api.MeanTextConf();
  struct Line {
    std::string text;  // cleaned
    float confidence;
    int left, top, right, bottom;
    bool piece = false;
  };
  std::vector<Line> lines;
  {
    const std::unique_ptr<tesseract::ResultIterator> line(api.GetIterator());
    if (line && !line->Empty(tesseract::RIL_TEXTLINE)) {
      do {
        const std::unique_ptr<char, TextDeleter> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        Line found{text ? CleanLines(text.get()) : std::string(), line->Confidence(tesseract::RIL_TEXTLINE), 0, 0,
                   0, 0};
        line->BoundingBox(tesseract::RIL_TEXTLINE, &found.left, &found.top, &found.right, &found.bottom);
        lines.push_back(std::move(found));
      } while (line->Next(tesseract::RIL_TEXTLINE));
    }
  }
  // In one column no two lines share their height on the page: a line lying
  // mostly within the height of a taller line beside or over it is a piece
  // of that line (the tops of a large title's characters) that the layout
  // took for a line of its own, and the taller line lacks it. That line is
  // read again whole, pieces and all, as one line; so is a line read with
  // low confidence, which a large title often is even when whole: alone, as
  // one line, it reads.
  for (Line& taller : lines) {
    int left = taller.left, top = taller.top, right = taller.right, bottom = taller.bottom;
    for (Line& candidate : lines) {
      if (&candidate == &taller || taller.bottom - taller.top <= candidate.bottom - candidate.top) continue;
      const int shared = std::min(candidate.bottom, taller.bottom) - std::max(candidate.top, taller.top);
      const bool beside = candidate.left < taller.right && taller.left < candidate.right;
      if (!beside || shared * 10 < (candidate.bottom - candidate.top) * 6) continue;
      candidate.piece = true;
      left = std::min(left, candidate.left);
      top = std::min(top, candidate.top);
      right = std::max(right, candidate.right);
      bottom = std::max(bottom, candidate.bottom);
    }
    const bool whole = left == taller.left && top == taller.top && right == taller.right && bottom == taller.bottom;
    if (taller.piece || (whole && taller.confidence >= kLowestLineConfidence)) continue;
    const int margin = (bottom - top) / 4;
    left = std::max(0, left - margin);
    top = std::max(0, top - margin);
    right = std::min(image.width, right + margin);
    bottom = std::min(image.height, bottom + margin);
    Reading again = ReadLine(image, left, top, right, bottom, dpi, bottom - top - 2 * margin);
    if (static_cast<float>(again.confidence) > taller.confidence) {
      taller.text = std::move(again.text);
      taller.confidence = static_cast<float>(again.confidence);
    }
  }
  for (const Line& line : lines) {
    // A line read with low confidence is a reading of specks or a stamp.
    if (!line.piece && line.confidence >= kLowestLineConfidence) reading.text += line.text;
  }
  api.Clear();
  return reading;
}

PageRecognizer::Reading PageRecognizer::ReadLine(const GrayImage& image, int left, int top, int right, int bottom,
                                                 int dpi, int line_height) {
  // Characters far taller than the recognition's line height read better
  // made smaller: a title of 24 points at 300 dpi, about 100 pixels, reads
  // "ENS" where at half the size it reads "領収書".
  const int factor = std::max(1, (line_height + kLineHeight / 2) / kLineHeight);
  GrayImage line;
  line.width = (right - left) / factor;
  line.height = (bottom - top) / factor;
  line.bytes_per_row = line.width;
  Reading reading;
  if (line.width <= 0 || line.height <= 0) return reading;
  line.pixels.resize(static_cast<std::size_t>(line.width) * line.height);
  for (int y = 0; y < line.height; ++y) {
    for (int x = 0; x < line.width; ++x) {
      int sum = 0;
      for (int dy = 0; dy < factor; ++dy) {
        const unsigned char* row =
            image.pixels.data() + static_cast<std::size_t>(top + y * factor + dy) * image.bytes_per_row;
        for (int dx = 0; dx < factor; ++dx) sum += row[left + x * factor + dx];
      }
      line.pixels[static_cast<std::size_t>(y) * line.width + x] = static_cast<unsigned char>(sum / (factor * factor));
    }
  }
  tesseract::TessBaseAPI& api = engines_->text;
  api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  api.SetImage(line.pixels.data(), line.width, line.height, 1, line.bytes_per_row);
  api.SetSourceResolution(std::max(1, dpi / factor));
  const std::unique_ptr<char, TextDeleter> text(api.GetUTF8Text());
  if (text) reading.text = CleanLines(text.get());
  reading.confidence = api.MeanTextConf();
  api.SetPageSegMode(tesseract::PSM_SINGLE_COLUMN);
  return reading;
}

int PageRecognizer::DetectTurn(const GrayImage& image, int dpi) {
  // The orientation data is loaded on the first page that needs it: most
  // workers never meet a turned page.
  if (!engines_->orientation_tried) {
    engines_->orientation_tried = true;
    if (engines_->orientation.Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) == 0) {
      engines_->orientation.SetPageSegMode(tesseract::PSM_OSD_ONLY);
      engines_->orientation_ready = true;
    }
  }
  if (!engines_->orientation_ready) return 0;
  tesseract::TessBaseAPI& api = engines_->orientation;
  api.SetImage(image.pixels.data(), image.width, image.height, 1, image.bytes_per_row);
  api.SetSourceResolution(dpi);
  int degrees = 0;
  float confidence = 0;
  const char* script = nullptr;
  float script_confidence = 0;
  const bool found = api.DetectOrientationScript(&degrees, &confidence, &script, &script_confidence);
  api.Clear();
  if (!found || (degrees != 90 && degrees != 180 && degrees != 270)) return 0;
  return degrees;
}

std::string PageRecognizer::Recognize(const GrayImage& image, int dpi) {
  if (LooksBlank(image)) return {};
  Reading reading = Read(image, dpi);
  if (reading.confidence >= kLowConfidence) return reading.text;
  const int turn = DetectTurn(image, dpi);
  if (turn == 0) return reading.text;
  // The page is turned by `turn` degrees: turning it back reads it upright.
  Reading upright = Read(Turned(image, 360 - turn), dpi);
  return upright.confidence > reading.confidence ? upright.text : reading.text;
}

}  // namespace pdf_worker

extern "C" pdf_worker::Recognizer* kestrune_ocr_create() { return new pdf_worker::PageRecognizer(); }
