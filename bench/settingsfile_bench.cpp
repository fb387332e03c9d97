// Load and save of a full-size HEBREW.FIL (30 panels of 12 lines, 30 help
// pages of 2,000 lines), beside a plain copy of the same file with the same
// flush and rename (file and folder), which is the floor a save cannot go
// below. The save starts from the bytes read at load, so unlike the copy it
// reads nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchrows.h"
#include "drillset/settingsfile.h"
#include "screenlib/packedline.h"

namespace {
namespace fs = std::filesystem;

// The sections one after another, then the line area; the lines go in
// through the save's own update.
void WriteFullSizeFile() {
  ClearSettings();
  for (int i = 0; i < PanelCount; ++i) {
    panels[i].name.Set("Panel " + std::to_string(i + 1));
    for (int j = 0; j < 12; ++j) panels[i].lines.push_back(BenchRow(32, i + j));
  }
  for (int i = 0; i < HelpPageCount; ++i) {
    helpPages[i].name.Set("Help page " + std::to_string(i + 1));
    for (int j = 0; j < 2000; ++j) helpPages[i].lines.push_back(BenchRow(76, i + j));
  }
  const int sizes[7] = {0, MenusBytes, ColoursBytes, KeyboardSetBytes, PromptsBytes, PanelsBytes, HelpPagesBytes};
  std::uint64_t at = 48;
  for (int k = 1; k <= 6; ++k) {
    sectionPos[k] = Float48FromWhole(at);
    at += static_cast<std::uint64_t>(sizes[k]);
  }
  sectionPos[7] = Float48FromWhole(at);
  BlockFile file{SettingsFileName, std::vector<Byte>((at + 127) / 128 * 128)};
  std::vector<Byte> menusImage(MenusBytes);
  EncodeMenus(menusImage.data());
  std::uint64_t cursor = 48;
  WriteBytes(file, menusImage.data(), MenusBytes, cursor);
  UpdateSettingsFile(file);
  std::ofstream(SettingsFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
}

struct Scratch {
  fs::path old = fs::current_path();
  fs::path dir;
  Scratch() {
    char name[] = "/tmp/drill-bench-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    dir = name;
    fs::current_path(dir);
    WriteFullSizeFile();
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
  for (auto _ : state) SaveSettings();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(SettingsFileName)));
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCopy(benchmark::State& state) {
  Scratch scratch;
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    const int in = ::open(SettingsFileName, O_RDONLY);
    const int out = ::open("copy.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n;
    while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
      if (::write(out, buffer.data(), static_cast<size_t>(n)) != n) std::abort();
    ::fsync(out);
    ::close(out);
    ::close(in);
    ::rename("copy.tmp", "copy.fil");
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(SettingsFileName)));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
