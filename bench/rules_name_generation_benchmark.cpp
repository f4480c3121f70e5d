// How long one document's name generation takes over a text of about 1 MB,
// the size a scanned document's text layer reaches. Prints figures; sets no
// target.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "rules/name_generation.h"

namespace {

constexpr rules::GenerationDate kDate{10, 11, 108};

// About 1 MB of recognised-text-like lines, mostly double-byte characters,
// with the keywords of the found rules on its last lines.
std::string MegabyteText() {
  const std::string line = encoding::Sjis("株式会社テスト商事 東京都千代田区丸の内一丁目 電話03-1234-5678\n");
  std::string text;
  while (text.size() < (1u << 20)) text += line;
  text += encoding::Sjis("請求書 No.12345\n御中 株式会社サンプル\n");
  return text;
}

using Tables = std::vector<rules::Rule>;

void GenerateOverMegabyte(benchmark::State& state, const Tables& tables) {
  const std::string text = MegabyteText();
  for (auto _ : state) {
    std::string name = rules::GenerateName(text, tables, kDate, "scan0001.pdf");
    benchmark::DoNotOptimize(name);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Two rules found at the end of the text: each search runs over it all.
void BM_TwoRulesFoundAtTheEnd(benchmark::State& state) {
  Tables tables;
  tables.push_back({encoding::Sjis("請求書"), "%Y%M%D_%L1_"});
  tables.push_back({encoding::Sjis("御中"), "%L3"});
  GenerateOverMegabyte(state, tables);
}
BENCHMARK(BM_TwoRulesFoundAtTheEnd)->Unit(benchmark::kMillisecond);

// The full table of 64 rules, none of them found: 64 searches of the whole text.
void BM_SixtyFourRulesNoneFound(benchmark::State& state) {
  Tables tables;
  for (int rule = 0; rule < rules::kMaxRules; ++rule) {
    tables.push_back({encoding::Sjis("見積書") + std::to_string(rule), "%F"});
  }
  GenerateOverMegabyte(state, tables);
}
BENCHMARK(BM_SixtyFourRulesNoneFound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
