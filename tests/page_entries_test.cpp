// A page's words as the recognition cache keeps them: they read back as
// they were written, and bytes that are not such an entry (cut anywhere,
// another format, a box outside the image it names) read as none.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pdf_worker/page_entries.h"

namespace {

using pdf_worker::DecodeWords;
using pdf_worker::EncodeWords;
using pdf_worker::RecognisedWord;

// Read in an image 300 wide and 200 high; the words of a page turned
// sideways are boxed in it turned upright, 200 wide and 300 high.
constexpr int kWidth = 300, kHeight = 200;
const std::vector<RecognisedWord> kWords = {
    {"請求書", 10, 20, 120, 60, 0}, {"INVOICE", 0, 0, kWidth, kHeight, 0}, {"", 5, 5, 6, 6, 180},
    {"2024", 150, 250, 200, 300, 90}, {"Osaka", 1, 1, 2, 299, 270}};

TEST(PageEntriesTest, WordsReadBackAsWritten) {
  const std::string bytes = EncodeWords(kWords);
  const std::optional<std::vector<RecognisedWord>> words = DecodeWords(bytes, kWidth, kHeight);
  ASSERT_TRUE(words.has_value());
  EXPECT_TRUE(*words == kWords);
  EXPECT_EQ(DecodeWords(EncodeWords({}), kWidth, kHeight), std::vector<RecognisedWord>{}) << "a blank page";
}

TEST(PageEntriesTest, AnEntryCutAnywhereIsNone) {
  const std::string bytes = EncodeWords(kWords);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_EQ(DecodeWords(bytes.substr(0, size), kWidth, kHeight), std::nullopt) << size;
  }
  EXPECT_EQ(DecodeWords(bytes + "x", kWidth, kHeight), std::nullopt) << "a byte more";
}

TEST(PageEntriesTest, WhatIsNoEntryOfThatImageIsNone) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string other_format = EncodeWords(kWords);
  other_format[3] = '2';
  std::string too_many = EncodeWords(kWords);
  too_many[4] = static_cast<char>(0xff);
  const auto one = [](RecognisedWord word) { return EncodeWords({word}); };
  const Case cases[] = {
      {"another format's tag", other_format},
      {"the text of a page", "INVOICE 2024\n"},
      {"more words than bytes", too_many},
      {"a turn that is none", one({"a", 1, 1, 2, 2, 45})},
      {"a box past the right edge", one({"a", 290, 1, kWidth + 1, 2, 0})},
      {"a box past the bottom", one({"a", 1, 1, 2, kHeight + 1, 0})},
      {"a box left of the image", one({"a", -1, 1, 2, 2, 0})},
      {"a box with no width", one({"a", 5, 1, 5, 2, 0})},
      {"a box upside down", one({"a", 1, 9, 2, 8, 0})},
      {"upside down, past its bottom", one({"a", 1, 1, 2, kHeight + 1, 180})},
      {"sideways, past its bottom", one({"a", 1, 1, 2, kWidth + 1, 90})},
      {"sideways, past its right edge", one({"a", 1, 1, kHeight + 1, 2, 270})},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeWords(c.bytes, kWidth, kHeight), std::nullopt) << c.name;
  // The same sideways words are sound in the image that holds them.
  EXPECT_TRUE(DecodeWords(one({"a", 1, 1, 2, kWidth, 90}), kWidth, kHeight).has_value());
}

TEST(PageEntriesTest, TheWordsKeyTellsTheImageTheBoxesAreIn) {
  pdf_worker::GrayImage image;
  image.width = kWidth;
  image.height = kHeight;
  const std::string page = pdf_worker::PageEntryKey("0123abcd", 2);
  EXPECT_NE(page, pdf_worker::PageEntryKey("0123abcd", 3));
  EXPECT_NE(page, pdf_worker::PageEntryKey("0123abce", 2));
  const std::string words = pdf_worker::WordsEntryKey(page, image, 300, false);
  EXPECT_TRUE(words.starts_with(page));
  EXPECT_NE(words, pdf_worker::WordsEntryKey(page, image, 300, true)) << "rendered, not the scanned image";
  EXPECT_NE(words, pdf_worker::WordsEntryKey(page, image, 200, false)) << "another resolution";
  image.height += 1;
  EXPECT_NE(words, pdf_worker::WordsEntryKey(page, image, 300, false)) << "another size";
}

}  // namespace
