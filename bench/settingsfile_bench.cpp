// Load and save of a full-size HEBREW.FIL (30 panels of 12 lines, 30 help
// pages of 2,000 lines), beside a plain copy of the same file with the same
// flush and rename (file and folder), which is the floor a save cannot go
// below. The save starts from the bytes read at load, so unlike the copy it
// reads nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/fullsizefile.h"
#include "bench/plaincopy.h"

namespace {
namespace fs = std::filesystem;

struct Scratch {
  fs::path old = fs::current_path();
  fs::path dir;
  explicit Scratch(int scale = 1) {
    char name[] = "/tmp/drill-bench-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    dir = name;
    fs::current_path(dir);
    WriteFullSizeFile(false, scale);
  }
  ~Scratch() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

void BM_LoadSettings(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    ClearSettings();
    LoadSettings();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(SettingsFileName)));
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

void BM_SaveSettings(benchmark::State& state) {
  Scratch scratch;
  LoadSettings();
  // A save without a change writes nothing: each one here changes a colour,
  // and so also keeps the previous content as HEBREW.BAK.
  for (auto _ : state) {
    colours[0].attr ^= 0x01;
    SaveSettings();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(SettingsFileName)));
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

// The update in place, as where a replacement would split hard links: a
// colour changed (the sections only), or with it a line added to the first
// help page and taken away again (everything after it in the line area moves).
// The second argument scales the help pages (16: 32,000 lines each, 73 MB).
void BM_SaveSettingsInPlace(benchmark::State& state) {
  Scratch scratch(static_cast<int>(state.range(1)));
  fs::create_hard_link(SettingsFileName, "other.fil");
  LoadSettings();
  bool grown = false;
  for (auto _ : state) {
    colours[0].attr ^= 0x01;
    if (state.range(0) == 1) {
      if (grown)
        helpPages[0].lines.Erase(helpPages[0].lines.size() - 1);
      else
        helpPages[0].lines.push_back(BenchRow(76, 7));
      grown = !grown;
    }
    SaveSettings();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(SettingsFileName)));
}
BENCHMARK(BM_SaveSettingsInPlace)
    ->ArgsProduct({{0, 1}, {1, 16}})
    ->ArgNames({"lines", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainCopy(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) PlainCopy(SettingsFileName, "copy.tmp", "copy.fil");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(SettingsFileName)));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
