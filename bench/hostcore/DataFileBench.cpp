// A large camera scenario through the data file, and the show file around it.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <vector>

#include "core/Host.h"

namespace {

// Each action has 11 keys in kKeys, so one pass over the data file touches 110 000 values.
constexpr int kActions = 10000;
// The order is a contract with Write and Read, which take the names by position: one string, then
// four integers, then six floats. A key added or moved here needs the same change in both.
const char* const kKeys[] = {"ActionCaption", "ActionTime", "ActionDuration", "ActionMotion", "ActionKind", "ActionPX",
                             "ActionPY",      "ActionPZ",   "ActionTX",       "ActionTY",     "ActionTZ"};

// The key names as a plug-in passes them: one BSTR per key.
struct Keys {
  // Built before the timed loops, so making the strings is not measured. Names lie action by
  // action: ActionPX of action 2 is at 2 * 11 + 5 = 27.
  Keys() {
    for (int i = 0; i < kActions; ++i)
      for (const char* k : kKeys) names.emplace_back(QString("%1%2").arg(k).arg(i));
  }
  std::vector<WideString> names;
  WideString section{"CameraActions"};
  WideString caption{"Облёт площадки"};
};

// One running index walks keys.names in the order they were built. For action 3 the integers are
// 120 to 123 and the floats about 0.3 to 5.3.
void Write(IDataFile* data, const Keys& keys) {
  size_t n = 0;
  for (int i = 0; i < kActions; ++i) {
    data->WriteString(keys.section.Bstr(), keys.names[n++].Bstr(), keys.caption.Bstr());
    for (int k = 0; k < 4; ++k) data->WriteInteger(keys.section.Bstr(), keys.names[n++].Bstr(), i * 40 + k);
    for (int k = 0; k < 6; ++k) data->WriteFloat(keys.section.Bstr(), keys.names[n++].Bstr(), i * 0.1L + k);
  }
}

// Must consume the names in the same order as Write. The sum is returned so that the caller can
// keep the reads from being optimized away.
long double Read(IDataFile* data, const Keys& keys) {
  long double sum = 0;
  size_t n = 0;
  for (int i = 0; i < kActions; ++i) {
    // The returned string belongs to the caller, so it is freed at once.
    SysFreeString(data->ReadString(keys.section.Bstr(), keys.names[n++].Bstr(), nullptr));
    for (int k = 0; k < 4; ++k) sum += data->ReadInteger(keys.section.Bstr(), keys.names[n++].Bstr(), 0);
    for (int k = 0; k < 6; ++k) sum += data->ReadFloat(keys.section.Bstr(), keys.names[n++].Bstr(), 0);
  }
  return sum;
}

void BM_DataFileWrite(benchmark::State& state) {
  Keys keys;
  for (auto _ : state) {
    // A new file at every iteration, so each write adds a key instead of replacing a value;
    // creating and releasing the file are timed too.
    auto data = skylance::MakeCom<skylance::DataFile>();
    Write(data.Get(), keys);
    benchmark::DoNotOptimize(data.Get());
  }
  // The 11 is the length of kKeys and has to follow it, or the items per second come out wrong.
  state.SetItemsProcessed(state.iterations() * kActions * 11);
}
BENCHMARK(BM_DataFileWrite)->Unit(benchmark::kMillisecond);

void BM_DataFileRead(benchmark::State& state) {
  Keys keys;
  auto data = skylance::MakeCom<skylance::DataFile>();
  Write(data.Get(), keys);
  for (auto _ : state) benchmark::DoNotOptimize(Read(data.Get(), keys));
  state.SetItemsProcessed(state.iterations() * kActions * 11);
}
BENCHMARK(BM_DataFileRead)->Unit(benchmark::kMillisecond);

// The same keys read last to first, as after a load from a file (where they
// come in the file's order): every read goes through the index.
void BM_DataFileReadReversed(benchmark::State& state) {
  Keys keys;
  auto data = skylance::MakeCom<skylance::DataFile>();
  Write(data.Get(), keys);
  for (auto _ : state) {
    long double sum = 0;
    // The index is unsigned, so it is tested before it is decremented: the body sees 109 999 down
    // to 0 and the loop ends without wrapping into a read.
    for (size_t n = keys.names.size(); n-- > 0;) sum += data->ReadFloat(keys.section.Bstr(), keys.names[n].Bstr(), 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kActions * 11);
}
BENCHMARK(BM_DataFileReadReversed)->Unit(benchmark::kMillisecond);

struct ShowFixture {
  ShowFixture() {
    skylance::HostOptions options;
    options.RootFolder = dir.path();
    host = std::make_unique<skylance::Host>(options);
    Write(host->project().Data(), keys);
    file = dir.path() + "/big.skyshow";
  }
  // Declared first, so destroyed last: the host is gone before its root folder is removed.
  QTemporaryDir dir;
  Keys keys;
  std::unique_ptr<skylance::Host> host;
  QString file;
};

void BM_ShowSave(benchmark::State& state) {
  ShowFixture f;
  QString error;
  for (auto _ : state)
    if (!f.host->SaveProject(f.file, &error)) state.SkipWithError(error.toStdString().c_str());
}
BENCHMARK(BM_ShowSave)->Unit(benchmark::kMillisecond);

void BM_ShowLoad(benchmark::State& state) {
  ShowFixture f;
  QString error;
  // Saved once outside the timed loop, so that there is a file to load.
  if (!f.host->SaveProject(f.file, &error)) state.SkipWithError(error.toStdString().c_str());
  for (auto _ : state)
    if (!f.host->LoadProject(f.file, &error)) state.SkipWithError(error.toStdString().c_str());
}
BENCHMARK(BM_ShowLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
