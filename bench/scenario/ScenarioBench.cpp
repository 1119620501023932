// Playback, sorting and storage of a long scenario. The playback step runs
// once per displayed frame, so its goal is 50 µs for 10 000 actions.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ScenarioFakes.h"
#include "model/CameraActions.h"
#include "model/CameraPlayback.h"
#include "model/FlightPlayback.h"
#include "model/ScenarioStorage.h"

namespace {

constexpr int kActions = 10000;

// Actions every second, each five seconds long: about five overlap at any
// moment, as in a dense show.
TCameraActionList MakeScenario() {
  TCameraActionList list;
  const TCameraMotion motions[] = {cmLinear, cmAccelerate, cmDecelerate, cmAccelerateDecelerate};
  for (int i = 0; i < kActions; ++i) {
    auto a = std::make_unique<TCameraAction>();
    a->Caption = QStringLiteral("Действие %1").arg(i);
    a->Time = i * 1000;
    a->Duration = 5000;
    a->Motion = motions[i % 4];
    a->Params.asSetPos = TCameraPos{{float(i), 2.0f + float(i % 7), -90.0f + float(i)}, {0.5f * float(i), 1.0f, 3.0f}};
    list.Add(std::move(a));
  }
  list.ChainStartPoses(TCameraPos{{0, 2, -90}, {0, 2, 0}});
  return list;
}

void BM_CheckActions(benchmark::State& state) {
  const TCameraActionList list = MakeScenario();
  FakeEditor editor(kActions * 500 + 1234);  // the middle of the show
  FakeEventManager events;
  events.Record = false;
  TFlightPlayback playback;
  for (auto _ : state) playback.Step(list, editor, events);
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_CheckActions)->Unit(benchmark::kMicrosecond);

// The peer: the same pass that only reads the time and tests the interval.
void BM_ActiveScanOnly(benchmark::State& state) {
  const TCameraActionList list = MakeScenario();
  FakeEditor fake(kActions * 500 + 1234);
  IEditor* editor = &fake;
  benchmark::DoNotOptimize(editor);  // keep the time read a virtual call, as in playback
  for (auto _ : state) {
    int active = 0;
    for (const TCameraAction& a : list) active += IsActionActive(a, editor->GetCurrentTime());
    benchmark::DoNotOptimize(active);
  }
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_ActiveScanOnly)->Unit(benchmark::kMicrosecond);

// range(0): 0 = random times with many ties, 1 = already sorted (every refresh
// after the first).
void BM_SortByTime(benchmark::State& state) {
  TCameraActionList list = MakeScenario();
  std::mt19937 rng(7);
  std::vector<int32_t> times(kActions);
  for (int32_t& t : times) t = state.range(0) ? 0 : int32_t(rng() % 2000) * 100;
  if (state.range(0))
    for (int i = 0; i < kActions; ++i) times[size_t(i)] = i * 10;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kActions; ++i) list[i].Time = times[size_t(i)];
    state.ResumeTiming();
    list.SortByTime();
  }
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_SortByTime)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveScenario(benchmark::State& state) {
  const TCameraActionList list = MakeScenario();
  FakeDataFile file;
  file.LogWrites = false;
  for (auto _ : state) SaveScenario(list, &file);
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_SaveScenario)->Unit(benchmark::kMillisecond);

void BM_LoadScenario(benchmark::State& state) {
  FakeDataFile file;
  file.LogWrites = false;
  SaveScenario(MakeScenario(), &file);
  TCameraActionList list;
  for (auto _ : state) LoadScenario(list, &file);
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_LoadScenario)->Unit(benchmark::kMillisecond);

// The peer of both: a data file that keeps nothing and answers every read with
// its default, so what remains is the scenario's own cost per key.
class NullDataFile final : public FakeUnknown<IDataFile> {
 public:
  int32_t Count = 0;
  int32_t ReadInteger(PCBSTR, PCBSTR ident, int32_t defaultValue) override {
    return BstrToQString(ident) == QLatin1String("Count") ? Count : defaultValue;
  }
  void WriteInteger(PCBSTR, PCBSTR, int32_t) override {}
  long double ReadFloat(PCBSTR, PCBSTR, long double defaultValue) override { return defaultValue; }
  void WriteFloat(PCBSTR, PCBSTR, long double) override {}
  BSTR ReadString(PCBSTR, PCBSTR, PCBSTR defaultValue) override {
    return SysAllocStringLen(defaultValue, SysStringLen(defaultValue));
  }
  void WriteString(PCBSTR, PCBSTR, PCBSTR) override {}
};

void BM_SaveScenarioNullFile(benchmark::State& state) {
  const TCameraActionList list = MakeScenario();
  NullDataFile file;
  for (auto _ : state) SaveScenario(list, &file);
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_SaveScenarioNullFile)->Unit(benchmark::kMillisecond);

void BM_LoadScenarioNullFile(benchmark::State& state) {
  NullDataFile file;
  file.Count = kActions;
  TCameraActionList list;
  for (auto _ : state) LoadScenario(list, &file);
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_LoadScenarioNullFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
