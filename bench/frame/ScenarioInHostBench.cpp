// 10 000 actions: one window refresh (sort, chain, refill the list), and
// loading plus saving the scenario through the host's own data file, with the
// same work through a data file that does nothing as the peer.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "core/DataFile.h"
#include "core/Host.h"
#include "hostaccess/HostAccess.h"
#include "scenario/PluginForm.h"
#include "model/ScenarioStorage.h"

namespace {

constexpr int kActions = 10000;

void Fill(TCameraActionList& actions) {
  actions.Clear();
  for (int i = 0; i < kActions; ++i) {
    auto a = std::make_unique<TCameraAction>();
    a->Caption = QStringLiteral("Действие %1").arg(i);
    a->Time = (kActions - i) * 1000;  // reversed, so the refresh really sorts
    a->Duration = 5000;
    a->Motion = cmAccelerateDecelerate;
    a->Params.asSetPos = {{float(i), 2.5f, -90.0f}, {0.0f, 2.0f, float(i) / 3}};
    actions.Add(std::move(a));
  }
}

struct InProcessHost {
  InProcessHost() {
    skylance::HostOptions options;
    options.RootFolder = QStringLiteral("/tmp/");
    host = std::make_unique<skylance::Host>(options);
    SetRootSystem(&host->system());
  }
  ~InProcessHost() { SetRootSystem(nullptr); }
  std::unique_ptr<skylance::Host> host;
};

void BM_RefreshData(benchmark::State& state) {
  InProcessHost host;
  std::unique_ptr<TPluginForm> form(TPluginForm::Create());
  for (auto _ : state) {
    state.PauseTiming();
    Fill(form->Actions());
    state.ResumeTiming();
    form->RefreshData();
  }
}
BENCHMARK(BM_RefreshData)->Unit(benchmark::kMillisecond);

void BM_LoadAndSaveThroughHostDataFile(benchmark::State& state) {
  TCameraActionList actions;
  Fill(actions);
  for (auto _ : state) {
    ComPtr<skylance::DataFile> file = skylance::MakeCom<skylance::DataFile>();
    SaveScenario(actions, file.Get());
    TCameraActionList loaded;
    LoadScenario(loaded, file.Get());
    benchmark::DoNotOptimize(loaded.Count());
  }
}
BENCHMARK(BM_LoadAndSaveThroughHostDataFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
