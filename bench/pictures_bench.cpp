// The settings tool's pictures: the render of a whole screen (the main menu
// drawn by the editor's screens on the script console, then in the font and
// as PNG), and export and import of a 2,000-line help page as ANSI art; each
// beside a plain copy of the bytes it produces, the floor for moving them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/benchrows.h"
#include "store/packedline.h"
#include "store/settingsfile.h"
#include "tools/pictures/ansiart.h"
#include "tools/pictures/pngimage.h"
#include "tools/pictures/renderscreens.h"
#include "tools/pictures/unifont.h"
#include "tools/settingsimage.h"

namespace {

constexpr int helpLines = 2000, helpWidth = 76;

std::vector<Byte> SampleSettings() {
  std::ifstream in(std::string(DRILL_BINARY_DIR) + "/samples/HEBREW.FIL", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const GlyphSet& Font() {
  static const GlyphSet font = LoadUnifont(DefaultUnifontPath, CodePageGlyphs(862));
  return font;
}

void BM_RenderMainScreen(benchmark::State& state) {
  const std::vector<Byte> settings = SampleSettings();
  const int scale = static_cast<int>(state.range(0));
  size_t pngBytes = 0, pixelBytes = 0;
  for (auto _ : state) {
    const CellGrid grid = DrawPicture({PictureRequest::Kind::MainScreen}, settings);
    const IndexedImage image = DrawCells(grid, Font(), 862, scale);
    const std::string png = EncodePng(image, vgaPalette);
    benchmark::DoNotOptimize(png.data());
    pngBytes = png.size();
    pixelBytes = image.pixels.size();
  }
  state.counters["png_bytes"] = static_cast<double>(pngBytes);
  state.counters["pixel_bytes"] = static_cast<double>(pixelBytes);
}
BENCHMARK(BM_RenderMainScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor: copying the picture's pixels once.
void BM_CopyScreenPixels(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const std::vector<Byte> pixels(static_cast<size_t>(640 * scale) * 400 * scale, 7);
  std::vector<Byte> copy(pixels.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), pixels.data(), pixels.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_CopyScreenPixels)->Arg(1)->Arg(2);

// A help page of 2,000 coloured lines of 76 cells (Hebrew words among them),
// in a settings file.
struct LongHelp {
  std::vector<PackedLine> lines;
  BlockFile file;
  ArtArea area{"a help page", helpWidth, INT16_MAX, 0x1F};
};

const LongHelp& TheLongHelp() {
  static const LongHelp help = [] {
    LongHelp h;
    for (int r = 0; r < helpLines; ++r) h.lines.push_back(BenchRow(helpWidth, r, true));
    ClearSettings();
    helpPages[0].name.Set("Long help");
    helpPages[0].background = 0x1F;
    helpPages[0].lines = h.lines;
    const FileExtras extras;
    h.file = {"HEBREW.FIL", BuildSettingsFile(extras)};
    return h;
  }();
  return help;
}

void BM_ExportHelpPage(benchmark::State& state) {
  const LongHelp& help = TheLongHelp();
  const bool utf8 = state.range(0) != 0;
  size_t artBytes = 0;
  for (auto _ : state) {
    const std::string art = WriteAnsiArt(help.lines, help.area, {utf8, 862, "Long help", "20260101"});
    benchmark::DoNotOptimize(art.data());
    artBytes = art.size();
  }
  state.counters["art_bytes"] = static_cast<double>(artBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * artBytes));
}
BENCHMARK(BM_ExportHelpPage)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading the art and putting its lines into the settings file's bytes, as
// the import does before it saves.
void BM_ImportHelpPage(benchmark::State& state) {
  const LongHelp& help = TheLongHelp();
  const bool utf8 = state.range(0) != 0;
  const std::string art = WriteAnsiArt(help.lines, help.area, {utf8, 862, "Long help", "20260101"});
  FileExtras extras;
  ReadSettingsFile(help.file.bytes, extras);
  for (auto _ : state) {
    BlockFile file = help.file;
    helpPages[0].lines = ReadAnsiArt(art, help.area, {utf8, false, 862});
    UpdateSettingsFile(file, ReadHeader(file));
    benchmark::DoNotOptimize(file.bytes.data());
  }
  state.counters["art_bytes"] = static_cast<double>(art.size());
  state.counters["file_bytes"] = static_cast<double>(help.file.bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_ImportHelpPage)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: a plain copy of the same art bytes.
void BM_CopyHelpPageArt(benchmark::State& state) {
  const LongHelp& help = TheLongHelp();
  const std::string art = WriteAnsiArt(help.lines, help.area, {state.range(0) != 0, 862, "Long help", "20260101"});
  for (auto _ : state) {
    std::string copy = art;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_CopyHelpPageArt)->ArgName("utf8")->Arg(0)->Arg(1);

}  // namespace
