/*
 * Copies rows between packed lines and the screen's cells, in both directions after cutting the
 * area to the screen.
 */
#include "screenlib/packedarea.h"

#include <algorithm>

#include "store/packedline.h"

namespace {
// An area cut to the screen, so no row or cell lies outside ScreenCells.
Area OnScreen(const Area& area) {
  const int x = std::max(area.x, 1), y = std::max(area.y, 1);
  const int right = std::min(area.Right(), ScreenColumns), bottom = std::min(area.Bottom(), ScreenRows);
  // An area wholly off the screen gets a width or height of 0, not a negative one.
  return {x, y, std::max(right - x + 1, 0), std::max(bottom - y + 1, 0)};
}
}  // namespace

int DrawPackedLines(const LineList& lines, const Area& area, size_t first) {
  const Area a = OnScreen(area);
  // A start past the last line leaves nothing to draw instead of wrapping below zero.
  const size_t left = first < lines.size() ? lines.size() - first : 0;
  const int count = static_cast<int>(std::min<size_t>(left, static_cast<size_t>(a.h)));
  // Leaves before a cell address is taken, as a.x may lie beyond the last column here.
  if (a.w == 0) return count;
  for (int i = 0; i < count; ++i)
    UnpackCells(lines[first + static_cast<size_t>(i)], &ScreenCells[CellOffset(a.x, a.Row(i + 1))], a.w);
  return count;
}

LineList PackAreaRows(const Area& area, int rows) {
  const Area a = OnScreen(area);
  rows = std::clamp(rows, 0, a.h);
  LineList lines;
  lines.reserve(static_cast<size_t>(rows));
  PackedLine packed;
  for (int i = 0; i < rows; ++i) {
    PackCells(&ScreenCells[CellOffset(a.x, a.Row(i + 1))], a.w, packed);
    lines.push_back(packed);
  }
  return lines;
}
