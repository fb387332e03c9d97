// drillsettings build and dump as whole processes on a full-size settings
// file (30 panels of 12 lines, 30 help pages of 2,000 lines) and on 4 and 16
// times that (help pages of 8,000 and 32,000 lines): time and peak memory
// (the child's maximum resident set) should both grow in proportion.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchprocess.h"
#include "bench/fullsizefile.h"
#include "tools/commands.h"
#include "tools/textform.h"

namespace {
namespace fs = std::filesystem;

// The text form of a file whose help pages hold 2,000 x scale lines each.
std::string FullSizeText(int scale) {
  FillFullSizeSettings(true, scale);
  return FormatTextForm(WriteTextForm(FileExtras{}, 862));
}

void WriteText(const std::string& path, int scale) {
  WriteFromChild(path, [scale] { return FullSizeText(scale); });
}

void Report(benchmark::State& state, long peakKb, std::uintmax_t inputBytes) {
  state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
  state.counters["input_bytes"] = static_cast<double>(inputBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inputBytes));
}

void BM_ToolBuild(benchmark::State& state) {
  BenchScratch scratch;
  const std::string json = (scratch.dir / "settings.json").string(), fil = (scratch.dir / "HEBREW.FIL").string();
  WriteText(json, static_cast<int>(state.range(0)));
  long peakKb = 0;
  for (auto _ : state)
    if (!RunDrillsettings({"build", json, fil}, peakKb)) state.SkipWithError("drillsettings build failed");
  Report(state, peakKb, fs::file_size(json));
}

void BM_ToolDump(benchmark::State& state) {
  BenchScratch scratch;
  const std::string json = (scratch.dir / "settings.json").string(), fil = (scratch.dir / "HEBREW.FIL").string();
  WriteText(json, static_cast<int>(state.range(0)));
  long peakKb = 0;
  if (!RunDrillsettings({"build", json, fil}, peakKb)) state.SkipWithError("drillsettings build failed");
  for (auto _ : state)
    if (!RunDrillsettings({"dump", fil}, peakKb)) state.SkipWithError("drillsettings dump failed");
  Report(state, peakKb, fs::file_size(fil));
}

}  // namespace

BENCHMARK(BM_ToolBuild)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToolDump)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
