// Rows of panels and help pages for the benchmarks: words of letters and
// blanks in two colours, varied by seed; with hebrew, half the words are of
// Hebrew letters (0x80..0x9A), so right-to-left runs are laid out too.
#pragma once

#include <vector>

#include "store/packedline.h"

inline PackedLine BenchRow(int width, int seed, bool hebrew = false) {
  std::vector<Byte> cells(2 * width);
  for (int i = 0; i < width; ++i) {
    const int word = (i + seed) % 9;
    const bool inHebrew = hebrew && word < 3;
    cells[2 * i] = word >= 6  ? ' '
                   : inHebrew ? static_cast<Byte>(0x80 + (i * 7 + seed) % 27)
                              : static_cast<Byte>('a' + (i * 7 + seed) % 26);
    cells[2 * i + 1] = (i / 19 + seed) % 3 == 0 ? 0x4E : 0x1F;
  }
  PackedLine packed;
  PackCells(cells.data(), width, packed);
  return packed;
}
