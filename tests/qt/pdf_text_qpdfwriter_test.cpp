// The general text profile on a document from a real PDF producer: Qt's
// QPdfWriter, which embeds the font as a CID font with a ToUnicode map, as
// office suites do. Needs the Qt application object of the Qt test binary's
// main and a Japanese font (fonts-ipafont-gothic).
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "extract/extract.h"
#include "rules/name_generation.h"

namespace {

using encoding::Sjis;

class CollectingSink : public extract::MessageSink {
 public:
  void Report(const extract::Message& message) override { messages.push_back(message); }
  std::vector<extract::Message> messages;
};

// One A4 page with the lines drawn one below the other.
QByteArray WritePdf(const std::vector<const char*>& utf8_lines) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(72);
  QPainter painter(&writer);
  painter.setFont(QFont("IPAGothic", 14));
  int baseline = 80;
  for (const char* line : utf8_lines) {
    painter.drawText(72, baseline, QString::fromUtf8(line));
    baseline += 40;
  }
  painter.end();
  return bytes;
}

struct Extraction {
  std::string text;
  std::vector<extract::Message> messages;
};

Extraction Extract(const QByteArray& pdf, bool add_newline) {
  extract::ExtractOptions options;
  options.profile = extract::PROFILE_PDF_TEXT;
  options.add_newline = add_newline;
  options.capacity_bytes = 4096;
  std::vector<char> text(options.capacity_bytes + 1, '\x7F');
  CollectingSink sink;
  const std::size_t length = extract::ExtractText(
      std::span(reinterpret_cast<const unsigned char*>(pdf.constData()), static_cast<std::size_t>(pdf.size())),
      options, text, sink);
  return {std::string(text.data(), length), sink.messages};
}

TEST(PdfTextQPdfWriter, JapaneseLinesComeOutAsCp932Lines) {
  const QByteArray pdf = WritePdf({"請求書", "株式会社ABC 御中", "2008/12/10"});
  ASSERT_TRUE(pdf.startsWith("%PDF-"));

  const Extraction lines = Extract(pdf, true);
  EXPECT_TRUE(lines.messages.empty());
  EXPECT_EQ(lines.text, Sjis("請求書\n株式会社ABC 御中\n2008/12/10\n"));

  const Extraction joined = Extract(pdf, false);
  EXPECT_EQ(joined.text, Sjis("請求書株式会社ABC 御中2008/12/10"));
}

TEST(PdfTextQPdfWriter, RulesApplyToTheExtractedText) {
  const Extraction run = Extract(WritePdf({"請求書", "株式会社ABC 御中", "2008/12/10"}), true);
  const std::vector<rules::Rule> rule_rows = {{Sjis("株式会社"), "%L2_"}, {"2008/", "%L2"}};
  EXPECT_EQ(rules::GenerateName(run.text, rule_rows, rules::GenerationDate{10, 11, 108}, "scan0001.pdf"),
            Sjis("株式会社ABC 御中_2008 12 10"));
}

}  // namespace
