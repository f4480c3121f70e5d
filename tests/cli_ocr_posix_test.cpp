// kestrune-cli ocr run for real over the project's generated scans: the
// text layer it writes is read by poppler's pdftotext where the words are
// printed, by qpdf as a sound file with the same image streams, and by the
// general text row (5) as the recognition row (6) read the original.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "encoding/little_endian.h"
#include "ocr_cache/ocr_cache.h"
#include "pdf_worker/page_entries.h"
#include "tests/support/cli_run.h"
#include "tests/support/scan_pdf.h"
#include "tests/support/test_env.h"

namespace {

using test_support::RunCli;
using test_support::ScanPage;

// The Japanese page of the recognition row's tests, and a page of Latin
// words, whose boxes Tesseract draws tight around their ink.
const test_support::ScanImage& Words() {
  static const test_support::ScanImage image =
      test_support::ParsePgm(test::ReadFileBytes(KESTRUNE_SCAN_DIR "/words.pgm")).value();
  return image;
}
const test_support::ScanImage& Latin() {
  static const test_support::ScanImage image =
      test_support::ParsePgm(test::ReadFileBytes(KESTRUNE_SCAN_DIR "/latin.pgm")).value();
  return image;
}
// The same page scanned upside down.
const test_support::ScanImage& LatinUpsideDown() {
  static const test_support::ScanImage image =
      test_support::ParsePgm(test::ReadFileBytes(KESTRUNE_SCAN_DIR "/latin-upside-down.pgm")).value();
  return image;
}

// `image` turned clockwise by `degrees` (0, 90, 180 or 270), as a viewer
// shows a page of that /Rotate.
test_support::ScanImage Turned(const test_support::ScanImage& image, int degrees) {
  const bool sideways = degrees == 90 || degrees == 270;
  test_support::ScanImage turned{sideways ? image.height : image.width, sideways ? image.width : image.height,
                                 std::string(image.pixels.size(), '\0')};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      int tx = x, ty = y;
      if (degrees == 90) tx = image.height - 1 - y, ty = x;
      if (degrees == 180) tx = image.width - 1 - x, ty = image.height - 1 - y;
      if (degrees == 270) tx = y, ty = image.width - 1 - x;
      turned.pixels[static_cast<std::size_t>(ty) * turned.width + tx] =
          image.pixels[static_cast<std::size_t>(y) * image.width + x];
    }
  }
  return turned;
}

// A page of `image` with /Rotate `rotate`, its media box from (x, y).
ScanPage RotatedPage(const test_support::ScanImage& image, int rotate, double x = 0, double y = 0) {
  ScanPage page = test_support::ImagePage(image);
  page.rotate = rotate;
  page.origin_x = x;
  page.origin_y = y;
  return page;
}

// `page` with its crop box inside the media box by 24 points on the left,
// 36 below, 12 on the right and 6 above: whole pixels at 300 dpi, none
// over the ink of the Latin page however it is turned.
ScanPage Cropped(ScanPage page) {
  page.crop_left = 24, page.crop_bottom = 36, page.crop_right = 12, page.crop_top = 6;
  return page;
}

// The part of a page's image (300 dpi) within its crop box.
test_support::ScanImage CroppedImage(const ScanPage& page) {
  const test_support::ScanImage& image = *page.image;
  const auto pixels = [](double points) { return static_cast<int>(points * 300.0 / 72.0 + 0.5); };
  const int left = pixels(page.crop_left), top = pixels(page.crop_top);
  test_support::ScanImage cropped{image.width - left - pixels(page.crop_right),
                                  image.height - top - pixels(page.crop_bottom), ""};
  for (int y = 0; y < cropped.height; ++y) {
    cropped.pixels.append(image.pixels, static_cast<std::size_t>(y + top) * image.width + left, cropped.width);
  }
  return cropped;
}

// The page's image as a viewer shows it.
test_support::ScanImage ShownImage(const ScanPage& page) {
  return Turned(CroppedImage(page), (page.rotate % 360 + 360) % 360);
}

// The recognition cache in a folder of the test's own while it lives, so
// that no entry of another test (or of the user) is found.
class OwnCacheFolder {
 public:
  explicit OwnCacheFolder(std::string folder) : folder_(std::move(folder)) {
    if (const char* previous = std::getenv(kVariable)) previous_ = previous;
    ::setenv(kVariable, folder_.c_str(), 1);
  }
  ~OwnCacheFolder() {
    if (previous_) {
      ::setenv(kVariable, previous_->c_str(), 1);
    } else {
      ::unsetenv(kVariable);
    }
  }
  OwnCacheFolder(const OwnCacheFolder&) = delete;
  OwnCacheFolder& operator=(const OwnCacheFolder&) = delete;
  const std::string& Path() const { return folder_; }

 private:
  static constexpr char kVariable[] = "KESTRUNE_CACHE_DIR";
  std::string folder_;
  std::optional<std::string> previous_;
};

// The output of a command, and whether it ended with status 0.
std::string CommandOutput(const std::string& command, bool* succeeded = nullptr) {
  std::string output;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
  const int status = ::pclose(pipe);
  if (succeeded) *succeeded = status == 0;
  return output;
}

std::string WithoutSpace(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') out += c;
  }
  return out;
}

// The characters of a UTF-8 text, in order of their bytes: the same text in
// any reading order.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xc0) == 0x80 && !characters.empty()) {
      characters.back() += c;
    } else {
      characters.emplace_back(1, c);
    }
  }
  std::sort(characters.begin(), characters.end());
  return characters;
}

struct Box {
  int page = 0;  // from 0
  double x_min, y_min, x_max, y_max;  // points, from the page's top left
  std::string word;
};

std::vector<Box> WordBoxes(const std::string& path) {
  // Measured as a viewer shows the page: from its crop box's corner.
  const std::string html = CommandOutput("pdftotext -cropbox -bbox '" + path + "' -");
  std::vector<Box> boxes;
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  int page = -1;
  std::size_t at = 0;
  for (std::size_t next; (next = html.find("<page ", at)) != std::string::npos || at < html.size();) {
    const std::size_t end = next == std::string::npos ? html.size() : next;
    const std::string part = html.substr(at, end - at);
    for (std::sregex_iterator it(part.begin(), part.end(), word), last; it != last; ++it) {
      boxes.push_back({page, std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                       (*it)[5]});
    }
    if (next == std::string::npos) break;
    ++page;
    at = next + 6;
  }
  return boxes;
}

// The raw bytes of every image of every page, page by page.
std::vector<std::map<std::string, std::string>> PageImages(const std::string& path) {
  QPDF pdf;
  pdf.processFile(path.c_str());
  std::vector<std::map<std::string, std::string>> pages;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    std::map<std::string, std::string>& images = pages.emplace_back();
    for (auto& [name, image] : page.getImages()) {
      const std::shared_ptr<Buffer> data = image.getRawStreamData();
      images[name] = std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
  }
  return pages;
}

// The objects of the fonts of the text layer on the pages of `path`.
std::set<QPDFObjGen> LayerFonts(const std::string& path) {
  QPDF pdf;
  pdf.processFile(path.c_str());
  std::set<QPDFObjGen> fonts;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    QPDFObjectHandle font = page.getAttribute("/Resources", false).getKey("/Font").getKey("/KestruneOCR");
    if (font.isIndirect()) fonts.insert(font.getObjGen());
  }
  return fonts;
}

// The box of the dark pixels of `image` (300 dpi, the whole page) inside
// `box` (points); false when there are none.
bool InkInside(const test_support::ScanImage& image, const Box& box, Box& ink) {
  const double scale = 300.0 / 72.0;
  const int left = std::max(0, static_cast<int>(box.x_min * scale));
  const int right = std::min(image.width, static_cast<int>(box.x_max * scale + 1));
  const int top = std::max(0, static_cast<int>(box.y_min * scale));
  const int bottom = std::min(image.height, static_cast<int>(box.y_max * scale + 1));
  int x0 = right, x1 = left - 1, y0 = bottom, y1 = top - 1;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (static_cast<unsigned char>(image.pixels[static_cast<std::size_t>(y) * image.width + x]) >= 128) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return false;
  ink = {box.page, x0 / scale, y0 / scale, (x1 + 1) / scale, (y1 + 1) / scale, box.word};
  return true;
}

struct OcrCase {
  const char* name;
  std::vector<ScanPage> pages;
  std::vector<bool> recognised;  // per page: a page without text, to be given a layer
  // Each word's box within 2 points of its ink (Latin pages); else only
  // over ink (Tesseract's boxes of Japanese words run loose).
  bool tight_boxes = true;
};

void PrintTo(const OcrCase& row, std::ostream* out) { *out << row.name; }

class CliOcrTest : public testing::TestWithParam<OcrCase> {};

TEST_P(CliOcrTest, WritesTheWordsWhereThePageShowsThem) {
  const OcrCase& row = GetParam();
  test::TempDir folder;
  const std::string original = test_support::ScanDocument(row.pages);
  folder.WriteFile("scan.pdf", original);
  folder.MakeFolder("out");
  const test_support::CliRun run = RunCli({"ocr", "--output", "out", "scan.pdf"}, folder.Path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "scan.pdf\tout/scan.pdf\n");
  EXPECT_EQ(folder.ReadFile("scan.pdf"), original) << "the original is left as it was";
  const std::string written = folder.Join("out/scan.pdf");

  bool checked = false;
  const std::string check = CommandOutput("qpdf --check '" + written + "' 2>&1", &checked);
  EXPECT_TRUE(checked) << check;
  EXPECT_EQ(PageImages(written), PageImages(folder.Join("scan.pdf"))) << "the image streams are the same bytes";
  EXPECT_EQ(LayerFonts(written).size(), 1u) << "the pages share one font";

  // Every word on a recognised page lies over its ink, within 2 points.
  const std::vector<Box> boxes = WordBoxes(written);
  std::vector<int> words_on_page(row.pages.size());
  for (const Box& box : boxes) {
    ASSERT_GE(box.page, 0);
    ASSERT_LT(box.page, static_cast<int>(row.pages.size()));
    ++words_on_page[box.page];
    if (!row.recognised[box.page]) continue;
    Box ink;
    ASSERT_TRUE(InkInside(ShownImage(row.pages[box.page]), box, ink)) << box.word << " lies over no ink";
    if (!row.tight_boxes) continue;
    EXPECT_NEAR(ink.x_min, box.x_min, 2.0) << box.word;
    EXPECT_NEAR(ink.x_max, box.x_max, 2.0) << box.word;
    EXPECT_NEAR(ink.y_min, box.y_min, 2.0) << box.word;
    EXPECT_NEAR(ink.y_max, box.y_max, 2.0) << box.word;
  }
  for (std::size_t page = 0; page < row.pages.size(); ++page) EXPECT_GT(words_on_page[page], 0) << "page " << page;

  // The general text row reads in the new file what the recognition row
  // reads in the original (white space aside).
  const test_support::CliRun row6 =
      RunCli({"extract", "--profile", "6", "--no-cache", "scan.pdf"}, folder.Path());
  const test_support::CliRun row5 = RunCli({"extract", "--profile", "5", "out/scan.pdf"}, folder.Path());
  ASSERT_EQ(row6.exit_status, 0) << row6.err;
  ASSERT_EQ(row5.exit_status, 0) << row5.err;
  EXPECT_NE(WithoutSpace(row5.out), "");
  // poppler orders the Japanese words by their loose boxes, not always as
  // the recognition row reads the lines: there the same characters.
  if (row.tight_boxes) {
    EXPECT_EQ(WithoutSpace(row5.out), WithoutSpace(row6.out));
  } else {
    EXPECT_EQ(Characters(WithoutSpace(row5.out)), Characters(WithoutSpace(row6.out))) << row5.out << row6.out;
  }
  EXPECT_EQ(WithoutSpace(CommandOutput("pdftotext '" + written + "' -")), WithoutSpace(row5.out));
}

INSTANTIATE_TEST_SUITE_P(
    Scans, CliOcrTest,
    testing::Values(OcrCase{"GrayPage", {test_support::ImagePage(Latin())}, {true}},
                    OcrCase{"OneBitPage", {test_support::ImagePage(Latin(), true)}, {true}},
                    OcrCase{"JapanesePage", {test_support::ImagePage(Words())}, {true}, false},
                    OcrCase{"UpsideDownPage", {test_support::ImagePage(LatinUpsideDown())}, {true}},
                    OcrCase{"SeveralPages",
                            {test_support::ImagePage(Latin()), test_support::ImagePage(Words(), true)},
                            {true, true}, false},
                    OcrCase{"MixedWithATextPage",
                            {test_support::TextLayerPage("Delivery note 2024"), test_support::ImagePage(Latin())},
                            {false, true}},
                    // Stored turned, shown upright by /Rotate; the media box
                    // away from (0, 0).
                    OcrCase{"TurnedBackByRotate90", {RotatedPage(Turned(Latin(), 270), 90, 100, 50)}, {true}},
                    OcrCase{"TurnedBackByRotate180", {RotatedPage(Turned(Latin(), 180), 180)}, {true}},
                    OcrCase{"TurnedBackByRotate270", {RotatedPage(Turned(Latin(), 90), 270, -40, 30)}, {true}},
                    // Stored upright, shown sideways by /Rotate: read turned.
                    OcrCase{"ShownSidewaysByRotate90", {RotatedPage(Latin(), 90)}, {true}},
                    OcrCase{"RotatedAmongUprightPages",
                            {test_support::ImagePage(Latin()), RotatedPage(Turned(Latin(), 90), 270)},
                            {true, true}},
                    // Only the crop box shown, away from the media box's
                    // corner: the scanned image read as stored, and pages
                    // rendered as shown.
                    OcrCase{"CropBoxAwayFromTheMediaBox", {Cropped(test_support::ImagePage(Latin()))}, {true}},
                    OcrCase{"CropBoxOfAnOffsetMediaBox", {Cropped(RotatedPage(Latin(), 0, -40, 30))}, {true}},
                    OcrCase{"CropBoxOfAPageTurnedBackByRotate90",
                            {Cropped(RotatedPage(Turned(Latin(), 270), 90, 100, 50))}, {true}},
                    OcrCase{"CropBoxOfAPageTurnedBackByRotate270",
                            {Cropped(RotatedPage(Turned(Latin(), 90), 270, -40, 30))}, {true}},
                    OcrCase{"CropBoxOfAPageShownSidewaysByRotate90", {Cropped(RotatedPage(Latin(), 90))}, {true}}),
    [](const testing::TestParamInfo<OcrCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// In place: the searchable file takes the name, the original is kept and
// recorded, and undo puts the original back byte for byte.
TEST(CliOcrInPlaceTest, ReplacesTheDocumentAndUndoPutsTheOriginalBack) {
  test::TempDir folder;
  const std::string original = test_support::ScanDocument({test_support::ImagePage(Latin())});
  folder.WriteFile("scan.pdf", original);
  const test_support::CliRun run = RunCli({"ocr", "scan.pdf"}, folder.Path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "scan.pdf\t.kestrune-original-scan.pdf.orig\n");
  EXPECT_EQ(folder.ReadFile(".kestrune-original-scan.pdf.orig"), original);
  EXPECT_NE(folder.ReadFile("scan.pdf"), original);
  EXPECT_NE(CommandOutput("pdftotext '" + folder.Join("scan.pdf") + "' -").find("INVOICE"), std::string::npos);
  EXPECT_EQ(PageImages(folder.Join("scan.pdf")), PageImages(folder.Join(".kestrune-original-scan.pdf.orig")));

  // A second run finds nothing to add, and leaves the file as it is.
  const std::string searchable = folder.ReadFile("scan.pdf");
  const test_support::CliRun again = RunCli({"ocr", "."}, folder.Path());
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_NE(again.err.find("文字情報を埋め込むページがありません"), std::string::npos) << again.err;
  EXPECT_EQ(folder.ReadFile("scan.pdf"), searchable);

  const test_support::CliRun undo = RunCli({"undo"}, folder.Path());
  ASSERT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(folder.ReadFile("scan.pdf"), original) << "the original is back, byte for byte";
  EXPECT_FALSE(folder.Exists(".kestrune-original-scan.pdf.orig"));
}

// Two scans, docs/a.pdf and docs/b.pdf, made searchable by one ocr over
// their folder; their originals' bytes.
struct TwoScans {
  std::string first = test_support::ScanDocument({test_support::ImagePage(Latin())});
  std::string second = test_support::ScanDocument({test_support::ImagePage(Turned(Latin(), 180))});
};

TwoScans MakeTwoScansSearchable(const test::TempDir& folder) {
  TwoScans scans;
  folder.MakeFolder("docs");
  folder.WriteFile("docs/a.pdf", scans.first);
  folder.WriteFile("docs/b.pdf", scans.second);
  const test_support::CliRun run = RunCli({"ocr", "docs"}, folder.Path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(folder.ReadFile("docs/a.pdf"), scans.first);
  EXPECT_NE(folder.ReadFile("docs/b.pdf"), scans.second);
  return scans;
}

// One ocr over a folder is one batch: one undo puts every original back,
// and a second undo finds the batch before it (here none).
TEST(CliOcrInPlaceTest, OneUndoTakesBackTheWholeCommand) {
  test::TempDir folder;
  const auto [first, second] = MakeTwoScansSearchable(folder);
  ASSERT_FALSE(testing::Test::HasFailure());

  const test_support::CliRun undo = RunCli({"undo"}, folder.Path());
  ASSERT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(folder.ReadFile("docs/a.pdf"), first);
  EXPECT_EQ(folder.ReadFile("docs/b.pdf"), second);
  EXPECT_EQ(RunCli({"undo"}, folder.Path()).exit_status, 1) << "nothing more to take back";
}

// A searchable copy goes once its own document's original is back, whatever
// becomes of the other documents of the command: here one of them was
// annotated after ocr, so undo leaves that one as it is.
TEST(CliOcrInPlaceTest, UndoRemovesEachCopyWhoseOriginalIsBack) {
  test::TempDir folder;
  const auto [first, second] = MakeTwoScansSearchable(folder);
  ASSERT_FALSE(testing::Test::HasFailure());
  const std::string annotated = folder.ReadFile("docs/a.pdf") + "%annotated\n";
  folder.WriteFile("docs/a.pdf", annotated);

  const test_support::CliRun undo = RunCli({"undo"}, folder.Path());
  EXPECT_EQ(undo.exit_status, 1) << "a.pdf not taken back";
  EXPECT_EQ(folder.ReadFile("docs/a.pdf"), annotated);
  EXPECT_EQ(folder.ReadFile("docs/.kestrune-original-a.pdf.orig"), first);
  EXPECT_EQ(folder.ReadFile("docs/b.pdf"), second);
  std::set<std::string> names;
  for (const auto& file : std::filesystem::directory_iterator(folder.Join("docs"))) {
    names.insert(file.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"a.pdf", ".kestrune-original-a.pdf.orig", "b.pdf"}))
      << "b.pdf's searchable copy removed";
}

// A document named twice (also through its folder) is made searchable
// once, not replaced again while it is read a second time.
TEST(CliOcrInPlaceTest, ADocumentNamedTwiceIsDoneOnce) {
  test::TempDir folder;
  folder.MakeFolder("docs");
  folder.WriteFile("docs/a.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())}));
  const test_support::CliRun run = RunCli({"ocr", "docs/a.pdf", "docs", "docs/a.pdf"}, folder.Path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "docs/a.pdf\tdocs/.kestrune-original-a.pdf.orig\n");
  EXPECT_EQ(run.err, "");
}

// The searchable copy's name in the journal: the old name of the move that
// put it in place.
std::string SearchableCopyName(const std::string& journal) {
  std::smatch found;
  if (!std::regex_search(journal, found, std::regex(R"(\nmove\t[0-9]+\t2\t[^\t]*/(\.kestrune-searchable-[^\t/]+)\t)"))) {
    return {};
  }
  return found[1];
}

struct UndoCopyCase {
  const char* name;
  // Between ocr and undo; null: nothing.
  void (*between)(const test::TempDir& folder, const std::string& copy_name);
  int undo_status;
  bool original_back;
  bool file_at_copy_name;  // after undo
  bool says_kept;          // undo says it kept the changed copy
};

void PrintTo(const UndoCopyCase& row, std::ostream* out) { *out << row.name; }

// Changed where neither size nor time tell: only the bytes do.
void ChangeCopyKeepingSizeAndTime(const test::TempDir& folder, const std::string&) {
  test::ChangeKeepingSizeAndTime(folder.Join("scan.pdf"));
}

void Annotate(const test::TempDir& folder, const std::string&) {
  folder.WriteFile("scan.pdf", folder.ReadFile("scan.pdf") + "%annotated\n");
}

// The journal of an earlier version, without the content records.
void DropContentRecords(const test::TempDir& folder, const std::string&) {
  const std::string journal = folder.ReadFile("kestrune_history.txt");
  folder.WriteFile("kestrune_history.txt", std::regex_replace(journal, std::regex("content\t[^\n]*\n"), ""));
}

// A file of the same bytes under the copy's name: not the one ocr wrote.
void TakeTheCopysName(const test::TempDir& folder, const std::string& copy_name) {
  folder.WriteFile(copy_name, folder.ReadFile("scan.pdf"));
}

class CliOcrUndoCopyTest : public testing::TestWithParam<UndoCopyCase> {};

// undo of ocr removes the searchable copy it takes back only when the whole
// document is back and the copy holds exactly what ocr wrote; anything else
// is kept.
TEST_P(CliOcrUndoCopyTest, RemovesOnlyTheCopyOcrWrote) {
  const UndoCopyCase& row = GetParam();
  test::TempDir folder;
  const OwnCacheFolder cache(folder.Join("cache"));
  const std::string original = test_support::ScanDocument({test_support::ImagePage(Latin())});
  folder.WriteFile("scan.pdf", original);
  ASSERT_EQ(RunCli({"ocr", "scan.pdf"}, folder.Path()).exit_status, 0);
  const std::string copy_name = SearchableCopyName(folder.ReadFile("kestrune_history.txt"));
  ASSERT_FALSE(copy_name.empty()) << folder.ReadFile("kestrune_history.txt");
  if (row.between) row.between(folder, copy_name);
  const std::string before_undo = folder.ReadFile("scan.pdf");

  const test_support::CliRun undo = RunCli({"undo"}, folder.Path());
  EXPECT_EQ(undo.exit_status, row.undo_status) << undo.err;
  EXPECT_EQ(folder.ReadFile("scan.pdf") == original, row.original_back);
  if (!row.original_back) {
    EXPECT_EQ(folder.ReadFile("scan.pdf"), before_undo) << "left as it was";
  }
  EXPECT_EQ(folder.Exists(copy_name), row.file_at_copy_name);
  if (row.file_at_copy_name && row.original_back) {
    EXPECT_EQ(folder.ReadFile(copy_name), before_undo) << "the copy kept as it was";
  }
  const std::string kept = folder.Join(copy_name) + ": 確認: 文字情報を埋め込んだ後に変更されているため、このファイルは残しました。";
  EXPECT_EQ(undo.err.find(kept) != std::string::npos, row.says_kept) << undo.err;
  EXPECT_EQ(folder.Exists(".kestrune-original-scan.pdf.orig"), !row.original_back);
  if (!row.original_back) {
    EXPECT_EQ(folder.ReadFile(".kestrune-original-scan.pdf.orig"), original);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Undo, CliOcrUndoCopyTest,
    testing::Values(UndoCopyCase{"UntouchedCopyIsRemoved", nullptr, 0, true, false, false},
                    UndoCopyCase{"CopyChangedKeepingSizeAndTimeIsKept", ChangeCopyKeepingSizeAndTime, 0, true, true, true},
                    UndoCopyCase{"OlderJournalKeepsTheCopy", DropContentRecords, 0, true, true, false},
                    // undo does not take an annotated file back at all.
                    UndoCopyCase{"AnnotatedCopyStaysInPlace", Annotate, 1, false, false, false},
                    UndoCopyCase{"AnotherFileUnderTheCopysName", TakeTheCopysName, 1, false, true, false}),
    [](const testing::TestParamInfo<UndoCopyCase>& info) { return std::string(info.param.name); });

// --force recognises our own layer again and replaces it (the file has one
// layer, not two); a foreign text layer is never touched.
TEST(CliOcrInPlaceTest, ForceReplacesOnlyOurOwnLayer) {
  test::TempDir folder;
  folder.WriteFile("scan.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())}));
  folder.MakeFolder("first");
  folder.MakeFolder("again");
  ASSERT_EQ(RunCli({"ocr", "--output", "first", "scan.pdf"}, folder.Path()).exit_status, 0);
  const test_support::CliRun forced = RunCli({"ocr", "--force", "--output", "again", "first/scan.pdf"}, folder.Path());
  ASSERT_EQ(forced.exit_status, 0) << forced.err;
  const std::string once = CommandOutput("pdftotext '" + folder.Join("first/scan.pdf") + "' -");
  EXPECT_EQ(CommandOutput("pdftotext '" + folder.Join("again/scan.pdf") + "' -"), once) << "one layer, not two";

  folder.WriteFile("text.pdf", test_support::ScanDocument({test_support::TextLayerPage("Delivery note 2024")}));
  const test_support::CliRun foreign = RunCli({"ocr", "--force", "--output", "again", "text.pdf"}, folder.Path());
  EXPECT_EQ(foreign.exit_status, 0) << foreign.err;
  EXPECT_FALSE(folder.Exists("again/text.pdf"));
}

struct RefusedCase {
  const char* name;
  std::string (*document)(const test::TempDir& folder);
  std::string message;
};

void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }

class CliOcrRefusedTest : public testing::TestWithParam<RefusedCase> {};

// A document that cannot be made searchable is named, left as it was, and
// the command ends with status 1; the other documents are still done.
TEST_P(CliOcrRefusedTest, NamesTheDocumentAndLeavesIt) {
  const RefusedCase& row = GetParam();
  test::TempDir folder;
  const std::string bad = row.document(folder);
  folder.WriteFile("bad.pdf", bad);
  folder.WriteFile("good.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())}));
  const test_support::CliRun run = RunCli({"ocr", "bad.pdf", "good.pdf"}, folder.Path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("bad.pdf: Error: " + row.message), std::string::npos) << run.err;
  EXPECT_EQ(folder.ReadFile("bad.pdf"), bad);
  EXPECT_EQ(run.out, "good.pdf\t.kestrune-original-good.pdf.orig\n");
  EXPECT_FALSE(folder.Exists(".kestrune-original-bad.pdf.orig"));
}

std::string Encrypted(const test::TempDir& folder) {
  folder.WriteFile("plain.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())}));
  std::system(("qpdf --encrypt user owner 256 -- '" + folder.Join("plain.pdf") + "' '" + folder.Join("locked.pdf") +
               "'")
                  .c_str());
  return folder.ReadFile("locked.pdf");
}

std::string Damaged(const test::TempDir&) {
  // A scan cut off in its image stream: no cross-reference table, no end.
  const std::string whole = test_support::ScanDocument({test_support::ImagePage(Latin())});
  return whole.substr(0, whole.size() / 2);
}

std::string NotAPdf(const test::TempDir&) { return "this is not a PDF\n"; }

INSTANTIATE_TEST_SUITE_P(
    Documents, CliOcrRefusedTest,
    testing::Values(RefusedCase{"Encrypted", Encrypted, "暗号化されたPDFには文字情報を埋め込めません。"},
                    RefusedCase{"Damaged", Damaged, "PDFの解析に失敗しました。"},
                    RefusedCase{"NotAPdf", NotAPdf, "PDFの解析に失敗しました。"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct BoundCase {
  const char* name;
  const char* variable;  // set for the command (and its worker) alone; null: none
  bool empty_folder;     // the variable names an empty folder, else "0"
  std::string settings;  // ./kestrune.ini; empty: none
  int pages;             // of the Latin scan
  std::string message;
  std::vector<std::string> options = {};  // given to ocr before the document
};

void PrintTo(const BoundCase& row, std::ostream* out) { *out << row.name; }

class CliOcrBoundTest : public testing::TestWithParam<BoundCase> {};

// The recognition row's bounds hold: a page past its CPU seconds, a
// document past its seconds (the worker's CPU time), or the language data
// missing, leaves the document as it was, and says why.
TEST_P(CliOcrBoundTest, LeavesTheDocumentUntouched) {
  const BoundCase& row = GetParam();
  test::TempDir folder;
  // Pages recognised by an earlier run would cost no time now.
  const OwnCacheFolder cache(folder.Join("cache"));
  folder.MakeFolder("empty");
  const std::string original =
      test_support::ScanDocument(std::vector<ScanPage>(row.pages, test_support::ImagePage(Latin())));
  folder.WriteFile("scan.pdf", original);
  if (!row.settings.empty()) folder.WriteFile("kestrune.ini", row.settings);
  const std::string value = row.empty_folder ? folder.Join("empty") : "0";
  if (row.variable) ::setenv(row.variable, value.c_str(), 1);
  std::vector<std::string> arguments = {"ocr"};
  arguments.insert(arguments.end(), row.options.begin(), row.options.end());
  arguments.push_back("scan.pdf");
  const test_support::CliRun run = RunCli(arguments, folder.Path());
  if (row.variable) ::unsetenv(row.variable);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("scan.pdf: Error: " + row.message), std::string::npos) << run.err;
  EXPECT_EQ(folder.ReadFile("scan.pdf"), original);
  EXPECT_FALSE(folder.Exists(".kestrune-original-scan.pdf.orig"));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, CliOcrBoundTest,
    testing::Values(BoundCase{"PagePastItsCpuSeconds", "KESTRUNE_OCR_PAGE_CPU_SECONDS", false, "", 1,
                              "PDFの解析に時間がかかりすぎるため中止しました。"},
                    // Forty pages: the second is spent long before the last
                    // on the fastest machine, and the worker stops there.
                    BoundCase{"DocumentPastItsSeconds", nullptr, false, "[CONFIG]\r\nDOCUMENT_TIMEOUT=1\r\n", 40,
                              "PDFの解析に時間がかかりすぎるため中止しました。"},
                    // The option over a setting that would let it finish.
                    BoundCase{"DocumentPastTheSecondsOfItsOption", nullptr, false,
                              "[CONFIG]\r\nDOCUMENT_TIMEOUT=600\r\n", 40,
                              "PDFの解析に時間がかかりすぎるため中止しました。", {"--document-timeout", "1"}},
                    BoundCase{"LanguageDataMissing", "TESSDATA_PREFIX", true, "", 1, "文字認識のデータがありません。"}),
    [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A cache entry as it lies in its file: the key and what is kept under it.
struct CacheEntry {
  std::string path;
  std::string key;
  std::string payload;
};

std::vector<CacheEntry> EntriesOf(const std::string& folder, const std::string& suffix) {
  std::vector<CacheEntry> entries;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
    if (file.path().extension() != suffix) continue;
    const std::string bytes = test::ReadFileBytes(file.path().string());
    if (bytes.size() < 16) continue;
    const std::uint32_t key_bytes = encoding::ReadU32(bytes.data() + 4);
    entries.push_back({file.path().string(), bytes.substr(16, key_bytes), bytes.substr(16 + key_bytes)});
  }
  return entries;
}

constexpr char kMark[] = "FROMTHECACHE";

// The words entry of the page spoilt as it lies on disk or as it is
// stored; the marked words stored under its key come first.
struct WordsCacheCase {
  const char* name;
  // Run in the test's folder before ocr, which reads docs/scan.pdf.
  std::vector<std::vector<std::string>> before;
  void (*spoil)(const CacheEntry& entry);  // null: the marked words stay
  bool from_cache;                         // whether ocr writes the marked words
};

void PrintTo(const WordsCacheCase& row, std::ostream* out) { *out << row.name; }

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void FlipLastByte(const CacheEntry& entry) {
  std::string bytes = test::ReadFileBytes(entry.path);
  bytes.back() ^= 0x20;
  WriteWhole(entry.path, bytes);
}

void CutInHalf(const CacheEntry& entry) {
  const std::string bytes = test::ReadFileBytes(entry.path);
  WriteWhole(entry.path, bytes.substr(0, bytes.size() / 2));
}

std::string CacheFolderOf(const CacheEntry& entry) {
  return std::filesystem::path(entry.path).parent_path().string();
}

// Sound as a cache entry, but the page's text where words belong.
void TextUnderTheWordsKey(const CacheEntry& entry) {
  files::OcrCache(CacheFolderOf(entry)).Store(entry.key, "INVOICE 2024\n", files::OcrEntryKind::kWords);
}

// Words in the format, one of them boxed past the image.
void BoxPastTheImage(const CacheEntry& entry) {
  std::vector<pdf_worker::RecognisedWord> words =
      pdf_worker::DecodeWords(entry.payload, Latin().width, Latin().height).value();
  words.front().right = Latin().width + 1;
  files::OcrCache(CacheFolderOf(entry)).Store(entry.key, pdf_worker::EncodeWords(words), files::OcrEntryKind::kWords);
}

class CliOcrWordsCacheTest : public testing::TestWithParam<WordsCacheCase> {};

// The words of a page read before come from the cache: ocr writes the
// marked words stored there, so it recognised nothing. An entry that does
// not read back as words of that image is a miss: the page is recognised,
// and its entry replaced by a sound one.
TEST_P(CliOcrWordsCacheTest, TakesTheWordsOfAPageReadBefore) {
  const WordsCacheCase& row = GetParam();
  test::TempDir folder;
  const OwnCacheFolder cache(folder.Join("cache"));
  folder.MakeFolder("docs");
  folder.MakeFolder("out");
  folder.WriteFile("kestrune.csv", "INVOICE,invoice\r\n");
  folder.WriteFile("docs/scan.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())}));
  for (const std::vector<std::string>& command : row.before) {
    const test_support::CliRun run = RunCli(command, folder.Path());
    ASSERT_EQ(run.exit_status, 0) << command.front() << ": " << run.err;
  }

  std::vector<CacheEntry> entries = EntriesOf(cache.Path(), ".words");
  ASSERT_EQ(entries.size(), 1u) << "the page's words are kept";
  std::vector<pdf_worker::RecognisedWord> words =
      pdf_worker::DecodeWords(entries[0].payload, Latin().width, Latin().height).value();
  ASSERT_FALSE(words.empty());
  words.front().text = kMark;
  files::OcrCache(cache.Path()).Store(entries[0].key, pdf_worker::EncodeWords(words), files::OcrEntryKind::kWords);
  entries = EntriesOf(cache.Path(), ".words");
  if (row.spoil) row.spoil(entries[0]);

  const test_support::CliRun run = RunCli({"ocr", "--output", "out", "docs/scan.pdf"}, folder.Path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext '" + folder.Join("out/scan.pdf") + "' -");
  EXPECT_EQ(text.find(kMark) != std::string::npos, row.from_cache) << text;
  EXPECT_NE(text.find("2024"), std::string::npos) << text;
  if (row.from_cache) return;
  EXPECT_NE(text.find("INVOICE"), std::string::npos) << "recognised again: " << text;
  entries = EntriesOf(cache.Path(), ".words");
  ASSERT_EQ(entries.size(), 1u);
  const auto replaced = pdf_worker::DecodeWords(entries[0].payload, Latin().width, Latin().height);
  ASSERT_TRUE(replaced.has_value()) << "the spoilt entry is replaced by a sound one";
  EXPECT_EQ(replaced->front().text, "INVOICE");
}

const std::vector<std::vector<std::string>> kNamesFirst = {{"names", "--profile", "6", "docs"}};
const std::vector<std::vector<std::string>> kOcrAndUndoFirst = {{"ocr", "docs/scan.pdf"}, {"undo"}};

INSTANTIATE_TEST_SUITE_P(
    Cache, CliOcrWordsCacheTest,
    testing::Values(WordsCacheCase{"AfterNamesWithRowSix", kNamesFirst, nullptr, true},
                    WordsCacheCase{"AgainAfterUndo", kOcrAndUndoFirst, nullptr, true},
                    WordsCacheCase{"EntryDamagedOnDisk", kNamesFirst, FlipLastByte, false},
                    WordsCacheCase{"EntryCutOnDisk", kNamesFirst, CutInHalf, false},
                    WordsCacheCase{"TextUnderTheWordsKey", kNamesFirst, TextUnderTheWordsKey, false},
                    WordsCacheCase{"BoxPastTheImage", kNamesFirst, BoxPastTheImage, false}),
    [](const testing::TestParamInfo<WordsCacheCase>& info) { return std::string(info.param.name); });

// --no-cache: every page recognised anew, and nothing kept.
TEST(CliOcrWordsCacheTest, NoCacheRecognisesAnewAndKeepsNothing) {
  test::TempDir folder;
  const OwnCacheFolder cache(folder.Join("cache"));
  folder.MakeFolder("out");
  folder.WriteFile("scan.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())}));
  ASSERT_EQ(RunCli({"extract", "--profile", "6", "scan.pdf"}, folder.Path()).exit_status, 0);
  const std::vector<CacheEntry> entries = EntriesOf(cache.Path(), ".words");
  ASSERT_EQ(entries.size(), 1u);
  std::vector<pdf_worker::RecognisedWord> words =
      pdf_worker::DecodeWords(entries[0].payload, Latin().width, Latin().height).value();
  words.front().text = kMark;
  const std::string marked = pdf_worker::EncodeWords(words);
  files::OcrCache(cache.Path()).Store(entries[0].key, marked, files::OcrEntryKind::kWords);

  const test_support::CliRun run = RunCli({"ocr", "--no-cache", "--output", "out", "scan.pdf"}, folder.Path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string text = CommandOutput("pdftotext '" + folder.Join("out/scan.pdf") + "' -");
  EXPECT_EQ(text.find(kMark), std::string::npos) << text;
  EXPECT_NE(text.find("INVOICE"), std::string::npos) << text;
  EXPECT_EQ(EntriesOf(cache.Path(), ".words").at(0).payload, marked) << "nothing kept";
}

// The layer written from the words row 6 kept is the one a fresh
// recognition writes: pdftotext -bbox reads the same words in the same
// boxes, on scanned images and on pages rendered (turned by /Rotate).
TEST(CliOcrWordsCacheTest, LayerFromTheCacheEqualsAFreshOne) {
  test::TempDir folder;
  folder.MakeFolder("docs");
  folder.MakeFolder("fresh");
  folder.MakeFolder("cached");
  folder.WriteFile("kestrune.csv", "INVOICE,invoice\r\n");
  folder.WriteFile("docs/scan.pdf", test_support::ScanDocument({test_support::ImagePage(Latin()),
                                                                 test_support::ImagePage(Words(), true),
                                                                 RotatedPage(Turned(Latin(), 270), 90, 100, 50)}));
  {
    const OwnCacheFolder cache(folder.Join("fresh-cache"));
    const test_support::CliRun run = RunCli({"ocr", "--output", "fresh", "docs/scan.pdf"}, folder.Path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
  }
  const OwnCacheFolder cache(folder.Join("cache"));
  const test_support::CliRun names = RunCli({"names", "--profile", "6", "docs"}, folder.Path());
  ASSERT_EQ(names.exit_status, 0) << names.err;
  ASSERT_EQ(EntriesOf(cache.Path(), ".words").size(), 3u) << "each page's words kept";
  const test_support::CliRun run = RunCli({"ocr", "--output", "cached", "docs/scan.pdf"}, folder.Path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string fresh = CommandOutput("pdftotext -bbox '" + folder.Join("fresh/scan.pdf") + "' -");
  EXPECT_NE(fresh.find("INVOICE"), std::string::npos) << fresh;
  EXPECT_EQ(CommandOutput("pdftotext -bbox '" + folder.Join("cached/scan.pdf") + "' -"), fresh);
}

}  // namespace
