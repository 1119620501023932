// What the host's main window costs a drag on a plug-in's plan: one turn of
// the event loop in which the plan moved a shell and sent project-changed,
// selection-changed and set-camera, with the shell table and the 3D preview
// following. One message of each per turn against ten of each per turn: the
// host's work is done once per turn, so the two should cost about the same.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "MainWindow.h"
#include "core/Host.h"
#include "host/EventsConst.h"
#include "host/Scene3DInterfaces.h"

namespace {

void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "hostapp_bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

struct Show {
  explicit Show(int shells) {
    EnsureApplication();
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    window = std::make_unique<skylance::app::MainWindow>(*host, skylance::LanguageRussian);
    skylance::ShellModel* model = host->project().AddModel(QStringLiteral("Салют 30 мм"), 0x000000FF);
    for (int i = 0; i < shells; ++i) {
      skylance::Shell* shell = host->project().AddShell(model, (i % 100) - 50.0, (i / 100) - 25.0, 0.3, 0);
      if (i % 7 == 0) host->editor().Selection()->Add(shell);
    }
    host->ProjectChanged();
    window->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  ~Show() {
    window.reset();
    host.reset();
  }
  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  std::unique_ptr<skylance::app::MainWindow> window;
};

void BM_HostFollowsADragStep(benchmark::State& state) {
  Show show(int(state.range(0)));
  const int perTurn = int(state.range(1));
  skylance::Shell* dragged = show.host->project().ShellAt(int(state.range(0)) / 2);
  TCamera camera{};
  int step = 0;
  for (auto _ : state) {
    ++step;
    for (int i = 0; i < perTurn; ++i) {
      dragged->SetX(step % 50 + i * 0.01);
      show.host->events().Send(evProjectChanged, nullptr);
      show.host->events().Send(evEditorSelectionChanged, nullptr);
      camera.Position = {float(step % 50), 30, -80};
      camera.Target = {float(step % 50), 0, 0};
      show.host->events().Send(evSetCamera, &camera);
    }
    QApplication::processEvents();
  }
  state.counters["rebuilds_per_turn"] =
      benchmark::Counter(double(show.window->ShellTableRefreshCount()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HostFollowsADragStep)
    ->Args({5000, 1})
    ->Args({5000, 10})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  EnsureApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
