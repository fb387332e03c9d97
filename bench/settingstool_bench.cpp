// drillsettings build and dump as whole processes on a full-size settings
// file (30 panels of 12 lines, 30 help pages of 2,000 lines) and on 4 and 16
// times that (help pages of 8,000 and 32,000 lines): time and peak memory
// (the child's maximum resident set) should both grow in proportion.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/fullsizefile.h"
#include "tools/commands.h"
#include "tools/textform.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// The text form of a file whose help pages hold 2,000 x scale lines each.
std::string FullSizeText(int scale) {
  FillFullSizeSettings(true, scale);
  return FormatTextForm(WriteTextForm(FileExtras{}, 862));
}

struct Scratch {
  fs::path dir;
  Scratch() {
    char name[] = "/tmp/drill-toolbench-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    dir = name;
  }
  ~Scratch() { fs::remove_all(dir); }
};

// Runs the tool to its end; false when it failed. peakKb: its maximum
// resident set.
bool RunTool(const std::vector<std::string>& args, long& peakKb) {
  std::string tool = std::string(DRILL_BINARY_DIR) + "/bin/drillsettings";
  std::vector<char*> argv{tool.data()};
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes the text form from a child process, so this process never holds it:
// a spawned child inherits the peak resident set of its parent.
void WriteText(const std::string& path, int scale) {
  pid_t pid = fork();
  if (pid == 0) {
    std::ofstream(path, std::ios::binary) << FullSizeText(scale);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

void Report(benchmark::State& state, long peakKb, std::uintmax_t inputBytes) {
  state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
  state.counters["input_bytes"] = static_cast<double>(inputBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inputBytes));
}

void BM_ToolBuild(benchmark::State& state) {
  Scratch scratch;
  const std::string json = (scratch.dir / "settings.json").string(), fil = (scratch.dir / "HEBREW.FIL").string();
  WriteText(json, static_cast<int>(state.range(0)));
  long peakKb = 0;
  for (auto _ : state)
    if (!RunTool({"build", json, fil}, peakKb)) state.SkipWithError("drillsettings build failed");
  Report(state, peakKb, fs::file_size(json));
}

void BM_ToolDump(benchmark::State& state) {
  Scratch scratch;
  const std::string json = (scratch.dir / "settings.json").string(), fil = (scratch.dir / "HEBREW.FIL").string();
  WriteText(json, static_cast<int>(state.range(0)));
  long peakKb = 0;
  if (!RunTool({"build", json, fil}, peakKb)) state.SkipWithError("drillsettings build failed");
  for (auto _ : state)
    if (!RunTool({"dump", fil}, peakKb)) state.SkipWithError("drillsettings dump failed");
  Report(state, peakKb, fs::file_size(fil));
}

}  // namespace

BENCHMARK(BM_ToolBuild)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToolDump)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
