// Loading the desktop preference file: the first read decodes the whole file. Decoding is
// linear in the number of keys, so a file of 100,000 keys loads in a few tens of milliseconds.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

#include "data/json_prefs_file.h"

namespace pelu {
namespace {

void BM_LoadPrefsFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("pelu_prefs.json");
  std::string text = "{";
  for (int i = 0; i < state.range(0); ++i) {
    if (i > 0) text += ",";
    text += "\"pp.key." + std::to_string(i) + "\":\"value " + std::to_string(i) + "\"";
  }
  text += "}";
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  const std::string last = "pp.key." + std::to_string(state.range(0) - 1);
  for (auto _ : state) {
    JsonPrefsFile file(path);
    if (file.getString(last) != "value " + std::to_string(state.range(0) - 1)) state.SkipWithError("wrong value");
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadPrefsFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelu
