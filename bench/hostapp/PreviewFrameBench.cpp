// One frame of the host's 3D preview, 1 400 x 860, painted into its window as
// the window system asks: a show of the demo's models and picture with
// `shells` shells spread over the site, while the camera orbits, and while a
// plug-in's plan moves a shell under a camera that stays put.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "BenchShow.h"
#include "PreviewView.h"
#include "core/Host.h"

namespace {

struct PreviewShow {
  explicit PreviewShow(int shells) {
    bench_show::EnsureApplication("hostapp_bench");
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    QString error;
    if (!host->LoadProject(QStringLiteral(LUMIVEX_SOURCE_DIR "/examples/demo.skyshow"), &error)) qFatal("%s", qPrintable(error));
    skylance::Project& project = host->project();
    const auto& models = project.Models();
    const double half = project.Site().Size / 2.0;
    bench_show::Random random;
    for (int i = project.Shells()->Size(); i < shells; ++i) {
      const double x = (random.Next() * 2 - 1) * half * 0.95, y = (random.Next() * 2 - 1) * half * 0.95;
      const double tilt = (random.Next() - 0.5) * 0.8, rotation = random.Next() * 2 * bench_show::kPi;
      skylance::Shell* shell = project.AddShell(models[size_t(i) % models.size()].Get(), x, y, tilt, rotation);
      if (i % 50 == 0) host->editor().Selection()->Add(shell);
    }
    skylance::CameraPose pose;
    pose.Position = {0, 70, -170};
    pose.Target = {0, 0, 0};
    host->SetCamera(pose);
    view = std::make_unique<skylance::app::PreviewView>(*host, skylance::LanguageRussian);
    view->resize(1400, 860);
    view->show();
    QApplication::processEvents();
  }
  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  std::unique_ptr<skylance::app::PreviewView> view;
};

void BM_PreviewFrame(benchmark::State& state) {
  PreviewShow show(int(state.range(0)));
  for (auto _ : state) {
    show.host->SetCamera(skylance::app::OrbitCamera(show.host->Camera(), 0.02, 0));
    show.view->repaint();
  }
}
BENCHMARK(BM_PreviewFrame)->Arg(60)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_PreviewFrameStillCamera(benchmark::State& state) {
  PreviewShow show(int(state.range(0)));
  skylance::Shell* moved = show.host->project().ShellAt(0);
  int step = 0;
  for (auto _ : state) {
    moved->SetX(++step % 50);
    show.view->repaint();
  }
}
BENCHMARK(BM_PreviewFrameStillCamera)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
