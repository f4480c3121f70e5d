// Writes the folder of documents that the screenshot of the main window
// shows (scripts/screenshot.sh): a few scans of office papers with the text
// layer of the TX series (device row 0), which the example rules name.
//
//   make_screenshot_documents FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/support/text_layer.h"

namespace {

struct Document {
  const char* name;
  std::vector<const char*> lines;  // UTF-8
};

const Document kDocuments[] = {
    {"scan0001.pdf", {"株式会社山田商事", "請求書", "ご請求金額 52,800円"}},
    {"scan0002.pdf", {"納品書", "納品日 2008年12月5日", "有限会社みなと印刷 御中"}},
    {"scan0003.pdf", {"請求書", "2008/12/10", "合計 10,500円"}},
    {"scan0004.pdf", {"見積書", "有効期限 2009年1月31日"}},
    {"scan0005.pdf", {"株式会社北斗物産", "納品書", "2008年11月28日"}},
    {"scan0006.pdf", {"会議資料", "第3四半期の報告"}},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_screenshot_documents FOLDER\n");
    return 2;
  }
  for (const Document& document : kDocuments) {
    std::vector<std::string> lines;
    for (const char* line : document.lines) lines.push_back(encoding::Sjis(line));
    std::ofstream out(std::string(argv[1]) + "/" + document.name, std::ios::binary);
    out << test_support::TextLayerDocument(lines);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", document.name);
      return 1;
    }
  }
  return 0;
}
