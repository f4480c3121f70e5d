#include "texts/fill.h"
#include "texts/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"

namespace {

struct FillCase {
  const char* name;
  const char* utf8;
  std::vector<std::string> values;
  const char* filled_utf8;
};

std::string FilledUtf8(const texts::Text& text, const std::vector<std::string>& values) {
  switch (values.size()) {
    case 0: return text.Utf8({});
    case 1: return text.Utf8({values[0]});
    default: return text.Utf8({values[0], values[1]});
  }
}

std::string FilledSjis(const texts::Text& text, const std::vector<std::string>& values) {
  switch (values.size()) {
    case 0: return text.Sjis({});
    case 1: return text.Sjis({values[0]});
    default: return text.Sjis({values[0], values[1]});
  }
}

std::string Filled(const char* utf8, const std::vector<std::string>& values) {
  switch (values.size()) {
    case 0: return texts::Fill(utf8, {});
    case 1: return texts::Fill(utf8, {values[0]});
    default: return texts::Fill(utf8, {values[0], values[1]});
  }
}

// The values go into the places in order, in both forms and by Fill; a
// value is put in as it is (a "{}" in it is no place); a place without a
// value stays marked; a text without places is itself.
TEST(Text, PutsTheValuesInTheirPlacesInBothForms) {
  const FillCase cases[] = {
      {"two places", "{} 件中 {} 件", {"8", "6"}, "8 件中 6 件"},
      {"at the ends", "{}。{}", {"前", "後"}, "前。後"},
      {"a value holding a place", "「{}」 は {}", {"{}", "x"}, "「{}」 は x"},
      {"no place", "確認", {}, "確認"},
      {"fewer values than places", "{} と {}", {"a"}, "a と {}"},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    const texts::Text text(c.utf8);
    EXPECT_EQ(FilledUtf8(text, c.values), c.filled_utf8);
    std::vector<std::string> sjis_values;
    for (const std::string& value : c.values) sjis_values.push_back(encoding::Sjis(value));
    EXPECT_EQ(FilledSjis(text, sjis_values), encoding::Sjis(c.filled_utf8));
    EXPECT_EQ(Filled(c.utf8, c.values), c.filled_utf8);
  }
}

// ＋ is 0x81 0x7B in CP932: followed by '}' its CP932 form holds the bytes
// of a place, which the UTF-8 form does not. The place is the one that the
// text marks, never one made of a second byte.
TEST(Text, ASecondByteOfCp932IsNoPlace) {
  const texts::Text text("＋}{}");
  ASSERT_EQ(text.Sjis(), std::string("\x81\x7B}{}"));
  EXPECT_EQ(text.Sjis({"A"}), std::string("\x81\x7B}A"));
  EXPECT_EQ(text.Utf8({"A"}), "＋}A");
}

TEST(Text, FillPassesOverValuesBeyondThePlaces) {
  EXPECT_EQ(texts::Fill("{} の {}、なければ {}", {"./kestrune.ini", "SCANNER", "5"}),
            "./kestrune.ini の SCANNER、なければ 5");
  EXPECT_EQ(texts::Fill("{}", {"{}", "x"}), "{}");
}

}  // namespace
