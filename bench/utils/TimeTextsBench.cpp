// The scenario list shows two times per action and redraws them on every
// refresh; typed times are read back on every dialog commit.
#include "utils/SystemUtils.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_TimeToText(benchmark::State& state) {
  const auto format = uint8_t(state.range(0));
  int32_t ms = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TimeToText(ms, format));
    ms += 12345;
  }
}
BENCHMARK(BM_TimeToText)->Arg(tfHundredths)->Arg(tfFrames25);

void BM_TextToTime(benchmark::State& state) {
  const auto format = uint8_t(state.range(0));
  const bool digitsOnly = state.range(1) != 0;
  std::vector<QString> texts;
  for (int32_t ms = 0; ms < 3600000; ms += 36011) texts.push_back(TimeToText(ms, format));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextToTime(texts[i], format, digitsOnly));
    i = (i + 1) % texts.size();
  }
}
BENCHMARK(BM_TextToTime)->Args({tfHundredths, 0})->Args({tfHundredths, 1})->Args({tfFrames25, 0});

void BM_StrToFloatZero(benchmark::State& state) {
  const QString text = QStringLiteral("-1234,5678");
  for (auto _ : state) benchmark::DoNotOptimize(StrToFloatZero(text));
}
BENCHMARK(BM_StrToFloatZero);

}  // namespace

BENCHMARK_MAIN();
