// Packing and unpacking one help-page row of 76 cells: done for every row
// whenever a help page or panel is drawn or saved.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "store/packedline.h"

namespace {
constexpr int Width = 76;

// A typical row: words with single and longer gaps, a highlighted stretch,
// trailing blanks.
std::array<Byte, 2 * Width> TypicalRow() {
  const std::string text = "  Press F1 for help,  Esc to go back.    The arrows move the bar.";
  std::array<Byte, 2 * Width> cells{};
  for (int i = 0; i < Width; ++i) {
    cells[2 * i] = i < static_cast<int>(text.size()) ? static_cast<Byte>(text[i]) : ' ';
    cells[2 * i + 1] = i >= 8 && i < 10 ? 0x4E : i >= 23 && i < 26 ? 0x4E : 0x1F;
  }
  return cells;
}

void BM_PackCells(benchmark::State& state) {
  const auto cells = TypicalRow();
  PackedLine packed;
  for (auto _ : state) {
    PackCells(cells.data(), Width, packed);
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackCells);

void BM_UnpackCells(benchmark::State& state) {
  const auto cells = TypicalRow();
  PackedLine packed;
  PackCells(cells.data(), Width, packed);
  std::array<Byte, 2 * Width> out{};
  for (auto _ : state) {
    UnpackCells(packed, out.data(), Width);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnpackCells);
}  // namespace
