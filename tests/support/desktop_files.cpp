/*
 * Checks a rule file first as bytes, for the encoding, mark and line end of the platform, then by
 * meaning, parsing it back into rules. The parser is given CP932 text on both platforms, so the
 * expected keyword and templates are converted with Sjis.
 */
#include "tests/support/desktop_files.h"

#include <gtest/gtest.h>

#include "rules/rule_file.h"

namespace test_support {

void ExpectExampleRuleFile(const std::string& bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  const std::string_view example_line = "請求書,%Y%M%D_請求書\r\n";
#ifdef _WIN32
  EXPECT_FALSE(bytes.starts_with(kMark));
  EXPECT_TRUE(encoding::Cp932ToUtf8(bytes).exact) << "not Shift_JIS throughout";
  EXPECT_NE(bytes.find(encoding::Sjis(example_line)), std::string::npos);
#else
  ASSERT_TRUE(bytes.starts_with(kMark));
  EXPECT_TRUE(encoding::IsValidUtf8(bytes)) << "not UTF-8 throughout";
  EXPECT_NE(bytes.find(example_line), std::string::npos);
  EXPECT_NE(bytes.find("# kestrune のリネーム条件設定ファイルです。"), std::string::npos);
#endif
  const std::vector<rules::Rule> parsed = rules::ParseRuleFile(rules::RuleFileTextAsCp932(bytes));
  // Fatal, unlike the checks after it, because they index up to parsed[2].
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0].keyword, encoding::Sjis("株式会社"));
  EXPECT_EQ(parsed[1].name_template, encoding::Sjis("%Y%M%D_請求書"));
  EXPECT_EQ(parsed[2].name_template, encoding::Sjis("%TG%TM%TD_納品書"));
}

}  // namespace test_support
