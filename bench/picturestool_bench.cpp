// drillsettings render, export and import as whole processes: the render of
// the sample's main screen, and export and import of a 2,000-line help page
// as ANSI art (.ans and UTF-8), beside cp of the same art bytes, the floor
// for moving them: time and peak memory (the child's maximum resident set).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchprocess.h"
#include "bench/benchrows.h"
#include "tools/settingsimage.h"

namespace {
namespace fs = std::filesystem;

const std::string samplePath = std::string(DRILL_BINARY_DIR) + "/samples/HEBREW.FIL";

// A settings file whose help page 1 holds 2,000 lines of 76 cells.
void WriteLongHelpFile(const std::string& path) {
  WriteFromChild(path, [] {
    ClearSettings();
    helpPages[0].name.Set("Long help");
    helpPages[0].background = 0x1F;
    for (int r = 0; r < 2000; ++r) helpPages[0].lines.push_back(BenchRow(76, r, true));
    const std::vector<Byte> bytes = BuildSettingsFile(FileExtras{});
    return std::string(bytes.begin(), bytes.end());
  });
}

void Report(benchmark::State& state, long peakKb, std::uintmax_t bytes) {
  state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

void BM_ToolRenderMainScreen(benchmark::State& state) {
  BenchScratch scratch;
  const std::string png = (scratch.dir / "main.png").string();
  long peakKb = 0;
  for (auto _ : state)
    if (!RunDrillsettings({"render", samplePath, "screen", "main", png, "--scale", std::to_string(state.range(0))},
                          peakKb))
      state.SkipWithError("drillsettings render failed");
  Report(state, peakKb, fs::file_size(png));
}

// The art of the long help page, exported once; utf8 as asked.
struct LongHelpArt {
  BenchScratch scratch;
  std::string fil = (scratch.dir / "HEBREW.FIL").string(), art = (scratch.dir / "help.art").string();
  std::vector<std::string> exportArgs;
  explicit LongHelpArt(bool utf8) : exportArgs{"export", fil, "help", "1", art} {
    WriteLongHelpFile(fil);
    if (utf8) exportArgs.push_back("--utf8");
  }
};

void BM_ToolExportHelpPage(benchmark::State& state) {
  LongHelpArt help(state.range(0) != 0);
  long peakKb = 0;
  for (auto _ : state)
    if (!RunDrillsettings(help.exportArgs, peakKb)) state.SkipWithError("drillsettings export failed");
  Report(state, peakKb, fs::file_size(help.art));
}

void BM_ToolImportHelpPage(benchmark::State& state) {
  LongHelpArt help(state.range(0) != 0);
  long peakKb = 0;
  if (!RunDrillsettings(help.exportArgs, peakKb)) state.SkipWithError("drillsettings export failed");
  for (auto _ : state)
    if (!RunDrillsettings({"import", help.fil, "help", "1", help.art}, peakKb))
      state.SkipWithError("drillsettings import failed");
  Report(state, peakKb, fs::file_size(help.fil));
}

void BM_CopyHelpPageArt(benchmark::State& state) {
  LongHelpArt help(state.range(0) != 0);
  long peakKb = 0;
  if (!RunDrillsettings(help.exportArgs, peakKb)) state.SkipWithError("drillsettings export failed");
  const std::string copy = (help.scratch.dir / "copy.art").string();
  for (auto _ : state)
    if (!RunBenchProgram("/bin/cp", {help.art, copy}, peakKb)) state.SkipWithError("cp failed");
  Report(state, peakKb, fs::file_size(copy));
}

}  // namespace

BENCHMARK(BM_ToolRenderMainScreen)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToolExportHelpPage)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToolImportHelpPage)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyHelpPageArt)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
