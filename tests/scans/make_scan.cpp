// make_scan: draws a scanned-like page image in the proportional IPA P
// Gothic and writes it as a binary PGM (or as a one-page image-only PDF), for
// the recognition row's tests and benchmark.
//
//   make_scan [--width-mm MM] [--height-mm MM] [--dpi N] [--angle DEGREES]
//             [--noise FRACTION] [--seed N] [--one-bit] [--pdf] OUT LINE...
//
// Each LINE is UTF-8 "POINTS|text" (a line of that size) or "text" (12
// points); lines go down the page from the top left margin. --angle turns
// the page (e.g. 0.7 for a slightly turned sheet, 180 upside down), --noise
// darkens that share of pixels at random, --one-bit thresholds the page.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QTransform>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scan_pdf.h"

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  double width_mm = 210, height_mm = 297, angle = 0, noise = 0;
  int dpi = 300;
  unsigned seed = 1;
  bool one_bit = false, pdf = false;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string("0"); };
    if (argument == "--width-mm") width_mm = std::stod(value());
    else if (argument == "--height-mm") height_mm = std::stod(value());
    else if (argument == "--dpi") dpi = std::stoi(value());
    else if (argument == "--angle") angle = std::stod(value());
    else if (argument == "--noise") noise = std::stod(value());
    else if (argument == "--seed") seed = static_cast<unsigned>(std::stoul(value()));
    else if (argument == "--one-bit") one_bit = true;
    else if (argument == "--pdf") pdf = true;
    else operands.push_back(argument);
  }
  if (operands.empty()) {
    std::fputs("usage: make_scan [OPTIONS] OUT LINE...\n", stderr);
    return 2;
  }
  const int width = static_cast<int>(width_mm / 25.4 * dpi + 0.5);
  const int height = static_cast<int>(height_mm / 25.4 * dpi + 0.5);
  QImage page(width, height, QImage::Format_Grayscale8);
  page.fill(255);
  {
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(20, 20, 20));
    // Turned about the page's centre.
    painter.translate(width / 2.0, height / 2.0);
    painter.rotate(angle);
    painter.translate(-width / 2.0, -height / 2.0);
    double y = 20.0 / 25.4 * dpi;
    const double left = 20.0 / 25.4 * dpi;
    for (std::size_t i = 1; i < operands.size(); ++i) {
      std::string line = operands[i];
      double points = 12;
      if (const std::size_t bar = line.find('|'); bar != std::string::npos && bar < 4) {
        points = std::stod(line.substr(0, bar));
        line = line.substr(bar + 1);
      }
      QFont font("IPAPGothic");
      font.setPixelSize(static_cast<int>(points / 72.0 * dpi + 0.5));
      painter.setFont(font);
      y += points / 72.0 * dpi * 1.6;
      painter.drawText(QPointF(left, y), QString::fromStdString(line));
    }
  }
  QRandomGenerator random(seed);
  const auto specks = static_cast<long long>(noise * width * height);
  for (long long i = 0; i < specks; ++i) {
    const int x = static_cast<int>(random.bounded(width)), y = static_cast<int>(random.bounded(height));
    page.scanLine(y)[x] = static_cast<uchar>(random.bounded(40, 140));
  }
  test_support::ScanImage image{width, height, std::string()};
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uchar* row = page.constScanLine(y);
    for (int x = 0; x < width; ++x) {
      uchar pixel = row[x];
      if (one_bit) pixel = pixel < 128 ? 0 : 255;
      image.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<char>(pixel);
    }
  }
  std::ofstream out(operands[0], std::ios::binary);
  const std::string bytes =
      pdf ? test_support::ScanDocument({test_support::ImagePage(image, one_bit)}, dpi) : test_support::FormatPgm(image);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
