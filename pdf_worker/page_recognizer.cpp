#include "pdf_worker/page_recognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "extract/line_cleanup.h"

namespace pdf_worker {

struct PageRecognizer::Line {
  std::string text;  // cleaned
  float confidence;
  int left, top, right, bottom;
  std::vector<RecognisedWord> words;  // the line's words, for a text layer
};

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

// A line the recogniser found on the page.
using Line = PageRecognizer::Line;

// A word's text without the white space around it; empty for none.
std::string TrimmedWord(const char* utf8) {
  std::string text(utf8);
  const std::size_t first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// Whether at least four fifths of `piece`'s box lies within `whole`'s.
bool MostlyInside(const Line& piece, const Line& whole) {
  const long long across = std::max(0, std::min(piece.right, whole.right) - std::max(piece.left, whole.left));
  const long long down = std::max(0, std::min(piece.bottom, whole.bottom) - std::max(piece.top, whole.top));
  const long long area = static_cast<long long>(piece.right - piece.left) * (piece.bottom - piece.top);
  return area > 0 && across * down * 5 >= area * 4;
}

}  // namespace

struct PageRecognizer::Engines {
  tesseract::TessBaseAPI text;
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

namespace {

// Dark pixels per row (across) or per column (down).
std::vector<std::size_t> DarkProfile(const GrayImage& image, bool across) {
  std::vector<std::size_t> dark(static_cast<std::size_t>(across ? image.height : image.width), 0);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = image.pixels.data() + static_cast<std::size_t>(y) * image.bytes_per_row;
    for (int x = 0; x < image.width; ++x) dark[static_cast<std::size_t>(across ? y : x)] += row[x] < 128;
  }
  return dark;
}

// A row (or column) with at most a twentieth of the busiest one's ink lies
// between lines of text.
bool IsGap(std::size_t dark, std::size_t busiest) { return dark * 20 <= busiest; }

// The share of gaps between the first and the last row (column) with ink:
// lines of text leave many across them, few along them.
double GapShare(const std::vector<std::size_t>& dark) {
  const std::size_t busiest = dark.empty() ? 0 : *std::max_element(dark.begin(), dark.end());
  std::size_t first = dark.size(), last = 0, gaps = 0;
  for (std::size_t i = 0; i < dark.size(); ++i) {
    if (IsGap(dark[i], busiest)) continue;
    first = std::min(first, i);
    last = i;
  }
  if (first >= last) return 0;
  for (std::size_t i = first; i <= last; ++i) gaps += IsGap(dark[i], busiest);
  return static_cast<double>(gaps) / static_cast<double>(last - first + 1);
}

}  // namespace

GrayImage DensestStrip(const GrayImage& image, bool across) {
  // The strip of a kStripShare-th of the page's height (or width) holding
  // the most dark pixels.
  const int length = across ? image.height : image.width;
  const std::vector<std::size_t> dark = DarkProfile(image, across);
  const int size = std::max(1, length / PageRecognizer::kStripShare);
  std::size_t sum = 0, best_sum = 0;
  int best_start = 0;
  for (int i = 0; i < length; ++i) {
    sum += dark[static_cast<std::size_t>(i)];
    if (i >= size) sum -= dark[static_cast<std::size_t>(i - size)];
    if (i + 1 >= size && sum > best_sum) {
      best_sum = sum;
      best_start = i + 1 - size;
    }
  }
  // Its ends moved out to the nearest gap between lines (a row with at most
  // a twentieth of the busiest row's ink), so that no line is cut through.
  const std::size_t busiest = *std::max_element(dark.begin(), dark.end());
  const auto gap = [&](int i) { return IsGap(dark[static_cast<std::size_t>(i)], busiest); };
  int start = best_start, end = std::min(length, best_start + size);
  for (int moved = 0; start > 0 && !gap(start) && moved < size / 2; ++moved) --start;
  for (int moved = 0; end < length && !gap(end - 1) && moved < size / 2; ++moved) ++end;
  best_start = start;
  const int extent = end - start;
  GrayImage strip;
  strip.width = across ? image.width : extent;
  strip.height = across ? extent : image.height;
  strip.bytes_per_row = strip.width;
  strip.pixels.resize(static_cast<std::size_t>(strip.width) * strip.height);
  for (int y = 0; y < strip.height; ++y) {
    const unsigned char* row =
        image.pixels.data() + static_cast<std::size_t>(across ? best_start + y : y) * image.bytes_per_row;
    std::copy_n(row + (across ? 0 : best_start), strip.width,
                strip.pixels.data() + static_cast<std::size_t>(y) * strip.width);
  }
  return strip;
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

// The page's lines as its text keeps them: the text and the words of
// Recognize both come from here, so that a text layer holds exactly the
// text that the recognition row reads.
std::vector<Line> PageRecognizer::ReadLines(const GrayImage& image, int dpi) {
  tesseract::TessBaseAPI& api = engines_->text;
  api.SetPageSegMode(tesseract::PSM_AUTO);
  api.SetImage(image.pixels.data(), image.width, image.height, 1, image.bytes_per_row);
  api.SetSourceResolution(dpi);
  std::vector<Line> lines;
  if (api.Recognize(nullptr) == 0) {
    // Every line read is kept (LooksLikeText alone leaves out a line of
    // nothing but punctuation and specks): a line read with low confidence
    // is as often a coloured link or an English line as a stamp.
    const std::unique_ptr<tesseract::ResultIterator> line(api.GetIterator());
    if (line && !line->Empty(tesseract::RIL_TEXTLINE)) {
      do {
        const std::unique_ptr<char, TextDeleter> utf8(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        Line found{utf8 ? CleanLines(utf8.get()) : std::string(), line->Confidence(tesseract::RIL_TEXTLINE), 0, 0,
                   0, 0, {}};
        line->BoundingBox(tesseract::RIL_TEXTLINE, &found.left, &found.top, &found.right, &found.bottom);
        // Its words, walked with a copy of the iterator up to the line's end.
        tesseract::ResultIterator word(*line);
        do {
          const std::unique_ptr<char, TextDeleter> word_text(word.GetUTF8Text(tesseract::RIL_WORD));
          RecognisedWord piece{word_text ? TrimmedWord(word_text.get()) : std::string(), 0, 0, 0, 0, 0};
          if (!piece.text.empty() &&
              word.BoundingBox(tesseract::RIL_WORD, &piece.left, &piece.top, &piece.right, &piece.bottom) &&
              piece.right > piece.left && piece.bottom > piece.top) {
            found.words.push_back(std::move(piece));
          }
        } while (!word.IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD) && word.Next(tesseract::RIL_WORD));
        // A line of specks gives no text, and no words.
        if (found.text.empty()) found.words.clear();
        lines.push_back(std::move(found));
      } while (line->Next(tesseract::RIL_TEXTLINE));
    }
  }
  api.Clear();
  // A title: a line at least kTitleHeightTenths / 10 times as tall as the
  // page's median line and at least 1.5 times kLineHeight (so that it is
  // made at least twice smaller). Tesseract misreads such characters
  // ("納品書" as "iA on =", "請求書" as "請 ok 書"), which read right made
  // smaller; the second reading replaces the first only when its confidence
  // is higher. Lines of ordinary height are never read again.
  std::vector<int> heights;
  for (const Line& line : lines) heights.push_back(line.bottom - line.top);
  int median = 0;
  if (!heights.empty()) {
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    median = heights[heights.size() / 2];
  }
  std::vector<bool> part_of_a_title(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line& line = lines[i];
    const int height = line.bottom - line.top;
    if (height * 2 < 3 * kLineHeight || height * 10 < median * kTitleHeightTenths) continue;
    const int margin = height / 4;
    Reading again = ReadLine(image, std::max(0, line.left - margin), std::max(0, line.top - margin),
                             std::min(image.width, line.right + margin), std::min(image.height, line.bottom + margin),
                             dpi, height);
    if (again.text.empty() || static_cast<float>(again.confidence) <= line.confidence) continue;
    line.text = std::move(again.text);
    // Read whole, the title is one word over the line's box.
    std::string word = line.text;
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r' || word.back() == ' ')) word.pop_back();
    line.words.assign(1, RecognisedWord{word, line.left, line.top, line.right, line.bottom, 0});
    // Tesseract may also find a shorter line in the title's top strokes
    // ("St こじ" above "請求書"): a shorter line at least four fifths inside
    // the title's box is a piece of the title, now read whole.
    for (std::size_t j = 0; j < lines.size(); ++j) {
      if (j != i && lines[j].bottom - lines[j].top < height && MostlyInside(lines[j], line)) part_of_a_title[j] = true;
    }
  }
  std::vector<Line> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!part_of_a_title[i]) kept.push_back(std::move(lines[i]));
  }
  return kept;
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
  api.Clear();
  return reading;
}

int PageRecognizer::StripConfidence(const GrayImage& strip, int dpi) {
  tesseract::TessBaseAPI& api = engines_->text;
  api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
  api.SetImage(strip.pixels.data(), strip.width, strip.height, 1, strip.bytes_per_row);
  api.SetSourceResolution(dpi);
  int confidence = 0;
  if (api.Recognize(nullptr) == 0) confidence = api.MeanTextConf();
  api.Clear();
  return confidence;
}

int PageRecognizer::DetectTurn(const GrayImage& image, int dpi) {
  // A strip of the page where the ink is densest, read turned both ways.
  // Most pages: the strip across the page, upright; read with
  // kUprightConfidence or more, the page is upright, else the strip is read
  // upside down too. A page whose lines run down it (more gaps between its
  // columns than between its rows: a page turned sideways): the strip down
  // the page, turned either way; the better reading decides when it reads
  // with kUprightConfidence or more, else the strip across is read upright
  // too and the best of the three decides. Upside down is taken only when it
  // reads kTurnMargin better than upright: a strip of a poor scan reads as
  // poorly any way round. An upright page
  // pays one strip, a kStripShare-th of the page; any other two or three.
  const auto read = [&](bool across, int turn) {
    const GrayImage strip = DensestStrip(image, across);
    return StripConfidence(turn == 0 ? strip : Turned(strip, 360 - turn), dpi);
  };
  const bool sideways = GapShare(DarkProfile(image, false)) > GapShare(DarkProfile(image, true));
  if (sideways) {
    const int right = read(false, 90), left = read(false, 270);
    const int turn = right >= left ? 90 : 270;
    const int turned = std::max(right, left);
    // The page's profile already tells of lines running down it: the
    // better reading decides.
    return turned >= kUprightConfidence || turned > read(true, 0) ? turn : 0;
  }
  const int upright = read(true, 0);
  if (upright >= kUprightConfidence) return 0;
  return read(true, 180) >= upright + kTurnMargin ? 180 : 0;
}

PageReading PageRecognizer::Recognize(const GrayImage& image, int dpi) {
  PageReading reading;
  if (LooksBlank(image)) return reading;
  // The orientation first, from strips of the page, so that a turned page
  // is read once, turned back.
  const int turn = DetectTurn(image, dpi);
  const GrayImage turned = turn == 0 ? GrayImage() : Turned(image, 360 - turn);
  for (Line& line : ReadLines(turn == 0 ? image : turned, dpi)) {
    reading.text += line.text;
    for (RecognisedWord& word : line.words) {
      word.turn = turn;
      reading.words.push_back(std::move(word));
    }
  }
  return reading;
}

}  // namespace pdf_worker

extern "C" pdf_worker::Recognizer* kestrune_ocr_create() { return new pdf_worker::PageRecognizer(); }
