// Undo on a large show with the real plug-in from the staged layout: 20 000
// shells of 20 models and 1 000 camera actions, the plug-in's window shown
// with its plan of the products.
//
// BM_UndoTakeImage: the image of a finished edit (a shell moved): the
// plug-in saves its scenario into a scratch data file, the shells and the
// sections are compared with the previous image and only what changed is
// kept anew. Goal: 30 ms.
// BM_UndoRestore: one undo or redo: the image put back, the plug-in reading
// it through the loading and loaded events and refreshing its list and plan,
// keeping its view. No image is taken (images_per_step says so). Goal: no
// slower than before, when a restore also took images.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "BenchShow.h"
#include "core/Host.h"
#include "core/ProjectFile.h"
#include "host/EventsConst.h"

namespace {

constexpr int kActions = 1000;

// The show written as a file and opened, as a user would have it.
struct BigShow {
  explicit BigShow(int shells) {
    bench_show::EnsureApplication("undo_bench");
    skylance::HostOptions options;
    options.RootFolder = QStringLiteral(LUMIVEX_STAGE_DIR);
    host = std::make_unique<skylance::Host>(options);
    const QStringList problems = host->LoadPlugins();
    if (!problems.isEmpty()) error = problems.join("; ").toStdString();
    host->SystemInitialized();
    if (skylance::PluginWindow* window = host->windows().FindWindow("lumivex")) {
      window->Container()->resize(900, 700);
      window->Show();
      host->events().Send(evWindowsChanged, nullptr);
      // The plan shows the products, so that refreshing it costs what it costs a user.
      if (auto* form = window->Container()->findChild<QWidget*>("PluginForm"))
        if (auto* products = form->findChild<QAction*>("Action3"); products && !products->isChecked())
          products->trigger();
    }
    QApplication::processEvents();

    skylance::ShowDocument doc;
    bench_show::Random random;
    for (int m = 0; m < 20; ++m) doc.Models.push_back({QString("Model %1").arg(m), RGBColor(uint8_t(m * 12), 80, 160)});
    for (int i = 0; i < shells; ++i)
      doc.Shells.push_back({i % 20, (random.Next() - 0.5) * 300, (random.Next() - 0.5) * 160, 0.2, random.Next() * 6});
    nlohmann::json actions = nlohmann::json::object();
    actions["Count"] = kActions;
    for (int i = 0; i < kActions; ++i) {
      const std::string n = std::to_string(i);
      actions["ActionCaption" + n] = "Действие " + n;
      actions["ActionTime" + n] = i * 1000;
      actions["ActionDuration" + n] = 5000;
      actions["ActionMotion" + n] = i % 4;
      actions["ActionKind" + n] = 0;
      actions["ActionPX" + n] = float((random.Next() - 0.5) * 300);
      actions["ActionPY" + n] = 20.0;
      actions["ActionPZ" + n] = float((random.Next() - 0.5) * 160);
      actions["ActionTX" + n] = 0.5;
      actions["ActionTY" + n] = 2.0;
      actions["ActionTZ" + n] = -3.25;
    }
    doc.Data["CameraActions"] = actions;
    const QString file = dir.filePath("big.skyshow");
    QString message;
    if (!skylance::WriteShowFile(file, doc, &message) || !host->LoadProject(file, &message))
      error = message.toStdString();
    host->MarkUnmodified();
    QApplication::processEvents();
  }
  ~BigShow() { host.reset(); }

  // One step of a drag: a shell moved a little.
  void MoveAShell(int step) {
    skylance::Shell* shell = host->project().ShellAt(step % host->project().Shells()->Size());
    shell->SetX(shell->X() + 0.125);
  }

  QTemporaryDir dir;
  std::unique_ptr<skylance::Host> host;
  std::string error;
};

void BM_UndoTakeImage(benchmark::State& state) {
  BigShow show(int(state.range(0)));
  if (!show.error.empty()) state.SkipWithError(show.error.c_str());
  int step = 0;
  for (auto _ : state) {
    show.MoveAShell(++step);
    if (!show.host->CommitStep()) state.SkipWithError("no step taken");
  }
  state.counters["history_MB"] = double(show.host->History().Bytes()) / (1024 * 1024);
}
BENCHMARK(BM_UndoTakeImage)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoRestore(benchmark::State& state) {
  BigShow show(int(state.range(0)));
  if (!show.error.empty()) state.SkipWithError(show.error.c_str());
  show.MoveAShell(1);
  show.host->CommitStep();
  const int64_t images = show.host->ImagesTaken();
  for (auto _ : state) {
    const bool done = show.host->History().CanUndo() ? show.host->Undo() : show.host->Redo();
    if (!done) state.SkipWithError("nothing to undo or redo");
  }
  state.counters["images_per_step"] = double(show.host->ImagesTaken() - images) / double(state.iterations());
}
BENCHMARK(BM_UndoRestore)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  bench_show::EnsureApplication("undo_bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
